/*
 * Groups two optional texts with a list of nested VideoListModel records; a member missing from
 * the JSON stays disengaged, which differs from an empty text or list.
 */
#pragma once
// One knowledge point of a unit with its videos.
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoListModel.h"
#include "core/records/ZRRecord.h"

struct KnowledgeListModel : ZRRecord<KnowledgeListModel> {
    std::optional<std::string> knowledge_id;
    std::optional<std::string> knowledge_name;
    std::optional<std::vector<VideoListModel>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const KnowledgeListModel&) const = default;
};
