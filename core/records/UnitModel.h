#pragma once
// A unit as a list shows it.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct UnitModel : ZRRecord<UnitModel> {
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_image;
    std::optional<std::string> unit_name;

    static const records::RecordClass& recordClass();
    bool operator==(const UnitModel&) const = default;
};
