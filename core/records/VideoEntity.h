/*
 * Holds one list entry as a plain value whose texts may each be absent; the base adds objectId,
 * and the table from recordClass() drives filling and writing.
 */
#pragma once
// One video of a video list.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct VideoEntity : ZRRecord<VideoEntity> {
    std::optional<std::string> video_id;
    std::optional<std::string> video_title;
    std::optional<std::string> video_image;
    std::optional<std::string> youku_id;  // id on the outside video host
    std::optional<std::string> play_count;
    std::optional<std::string> subject_name;
    std::optional<std::string> subject_color;
    std::optional<std::string> activity_url;
    bool is_activity = false;
    std::optional<std::string> video_desc;

    static const records::RecordClass& recordClass();
    // The defaulted comparison covers the base's objectId as well.
    bool operator==(const VideoEntity&) const = default;
};
