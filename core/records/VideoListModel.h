#pragma once
// A video as a list shows it (home rows, a knowledge point, more-videos pages, search results).
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct VideoListModel : ZRRecord<VideoListModel> {
    std::optional<std::string> grade_name;
    bool is_finished = false;
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> subject_color;  // hexadecimal colour text
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    std::optional<std::string> video_id;
    std::optional<std::string> video_length;  // seconds as decimal text
    std::int64_t video_size = 0;              // bytes
    std::optional<std::string> video_title;
    std::optional<std::string> video_image;
    std::int64_t orderby = 0;  // position in the unit

    static const records::RecordClass& recordClass();
    bool operator==(const VideoListModel&) const = default;
};
