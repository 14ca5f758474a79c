#pragma once
// A list of units (a category's units, or the units the user follows).
#include <optional>
#include <string>
#include <vector>

#include "core/records/UnitModel.h"
#include "core/records/ZRRecord.h"

struct UnitListModel : ZRRecord<UnitListModel> {
    std::optional<std::vector<UnitModel>> unit_list;

    static const records::RecordClass& recordClass();
    bool operator==(const UnitListModel&) const = default;
};
