/*
 * Wraps a list of VideoEntity records: a missing list stays disengaged, while an empty JSON array
 * gives an engaged, empty list.
 */
#pragma once
// The latest videos.
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "core/records/ZRRecord.h"

struct LatestVideoModel : ZRRecord<LatestVideoModel> {
    std::optional<std::vector<VideoEntity>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const LatestVideoModel&) const = default;
};
