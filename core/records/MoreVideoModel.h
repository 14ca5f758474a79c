/*
 * Wraps a list of VideoListModel records, the same element type KnowledgeListModel uses, so a
 * change to that type affects both.
 */
#pragma once
// One page of the more-videos list.
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoListModel.h"
#include "core/records/ZRRecord.h"

struct MoreVideoModel : ZRRecord<MoreVideoModel> {
    std::optional<std::vector<VideoListModel>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const MoreVideoModel&) const = default;
};
