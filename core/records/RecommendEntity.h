#pragma once
// One recommended item: a unit (opened by `unit_id`) or a web activity page (`is_activity`); also
// the payload of a push message that opens an activity page.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct RecommendEntity : ZRRecord<RecommendEntity> {
    std::optional<std::string> activity_url;
    std::optional<std::string> grade_name;
    bool is_activity = false;
    bool is_finished = false;
    std::int64_t orderby = 0;
    std::optional<std::string> play_count;
    std::optional<std::string> subject_color;
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    std::optional<std::string> video_desc;
    std::optional<std::string> video_id;
    std::optional<std::string> video_image;
    std::optional<std::string> video_size;
    std::optional<std::string> video_title;
    std::optional<std::string> youku_id;

    static const records::RecordClass& recordClass();
    bool operator==(const RecommendEntity&) const = default;
};
