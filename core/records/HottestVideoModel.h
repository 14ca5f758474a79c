/*
 * Wraps an optional list of VideoEntity; equality depends on the order of the videos as well as
 * their content.
 */
#pragma once
// The hottest videos.
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "core/records/ZRRecord.h"

struct HottestVideoModel : ZRRecord<HottestVideoModel> {
    std::optional<std::vector<VideoEntity>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const HottestVideoModel&) const = default;
};
