/*
 * Wraps an optional list of catalogue records; each has its own video_id, so entries can be
 * matched by id rather than by position.
 */
#pragma once
// Catalogue data of videos downloaded by earlier versions.
#include <optional>
#include <string>
#include <vector>

#include "core/records/DownloadVideoInfoEntity.h"
#include "core/records/ZRRecord.h"

struct DownloadVideoInfoModel : ZRRecord<DownloadVideoInfoModel> {
    std::optional<std::vector<DownloadVideoInfoEntity>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const DownloadVideoInfoModel&) const = default;
};
