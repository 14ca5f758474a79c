#pragma once
// A category of the tree; also a grade, a subject or a knowledge point.
#include <optional>
#include <string>
#include <vector>

#include "core/records/UnitModel.h"
#include "core/records/ZRRecord.h"

struct ZRCategoryEntity : ZRRecord<ZRCategoryEntity> {
    std::optional<std::string> category_id;
    std::optional<std::string> category_name;
    std::optional<std::string> category_color;  // hexadecimal colour text
    bool has_next_level = false;
    std::optional<std::vector<UnitModel>> unit_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ZRCategoryEntity&) const = default;
};
