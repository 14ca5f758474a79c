#pragma once
// A list of videos (a category's videos, favourites, study history, related videos).
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "core/records/ZRRecord.h"

struct VideoModel : ZRRecord<VideoModel> {
    std::optional<std::vector<VideoEntity>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const VideoModel&) const = default;
};
