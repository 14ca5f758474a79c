/*
 * Holds what is known of one video in a plain value struct. Texts and lists are optional, so an
 * absent value stays distinct from an empty one, while numbers and flags start at 0 or false.
 */
#pragma once
// The full description of one video, shown by the video page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/CommentEntity.h"
#include "core/records/VideoEntity.h"
#include "core/records/ZRRecord.h"

struct VideoDetailModel : ZRRecord<VideoDetailModel> {
    std::optional<std::string> play_count;
    std::optional<std::string> video_description;
    std::optional<std::string> video_id;
    std::optional<std::string> video_image;
    std::optional<std::string> video_title;
    std::optional<std::string> youku_id;
    std::int64_t total_comment = 0;
    std::optional<std::string> app_download_url;
    std::optional<std::string> app_image;
    std::optional<std::string> app_name;
    std::optional<std::string> app_skip_code;
    std::optional<std::string> share_url;
    // Absent and empty are two states here: operator== tells them apart, and toDictionary() leaves
    // out an absent list.
    std::optional<std::vector<CommentEntity>> comment_list;
    std::optional<std::vector<VideoEntity>> related_video;
    bool can_download = false;
    bool is_download = false;
    bool has_more_related = false;
    bool is_collected = false;
    bool is_praise = false;
    std::optional<std::string> praise_count;
    std::optional<std::vector<VideoEntity>> continuous_play_videos;
    // 0 is also the value while continuous_play_videos is absent or empty, so test the list before
    // indexing with it.
    std::int64_t continuous_play_current_index = 0;  // index within continuous_play_videos

    static const records::RecordClass& recordClass();
    bool operator==(const VideoDetailModel&) const = default;
};
