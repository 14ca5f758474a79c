#pragma once
// One queued or downloaded video; also a row of the downloaded-videos table.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct DownVideoModel : ZRRecord<DownVideoModel> {
    std::optional<std::string> videoTitle;
    std::optional<std::string> videoId;  // the file in the download folder is this id with ".mov"
    std::optional<std::string> videoUrl;
    std::optional<std::string> videoImage;
    std::optional<std::string> videoSize;  // "%.1fM" megabytes
    std::int32_t DStatus = 0;  // 0 downloading, 1 waiting, 2 paused
    bool hasDownLoaded = false;
    float downloadSize = 0;  // bytes downloaded so far
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> grade_name;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    std::int64_t orderby = 0;

    static const records::RecordClass& recordClass();
    bool operator==(const DownVideoModel&) const = default;
};
