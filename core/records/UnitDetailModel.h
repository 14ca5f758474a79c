#pragma once
// A unit with its catalogue of knowledge points, shown by the unit page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/KnowledgeListModel.h"
#include "core/records/ZRRecord.h"

struct UnitDetailModel : ZRRecord<UnitDetailModel> {
    bool IsAttention = false;  // YES when the signed-in user follows the unit
    bool IsPraise = false;
    std::int64_t comment_count = 0;
    std::optional<std::vector<KnowledgeListModel>> knowledge_list;
    std::int64_t praise_count = 0;
    std::int64_t start_or_continue = 0;
    std::optional<std::string> unit_description;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_image;
    std::optional<std::string> unit_name;
    double will_play_time = 0;
    std::optional<std::string> will_play_video_id;

    static const records::RecordClass& recordClass();
    bool operator==(const UnitDetailModel&) const = default;
};
