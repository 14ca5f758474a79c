/*
 * Ties a video's id to its subject, grade and unit, under the member names that
 * DownVideoModel::takeCatalogue reads.
 */
#pragma once
// Catalogue data of one downloaded video.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct DownloadVideoInfoEntity : ZRRecord<DownloadVideoInfoEntity> {
    std::optional<std::string> video_id;
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> grade_name;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    // Starts at 0, the value that DownVideoModel::fillMissingCatalogue treats as a missing place.
    std::int64_t orderby = 0;

    static const records::RecordClass& recordClass();
    bool operator==(const DownloadVideoInfoEntity&) const = default;
};
