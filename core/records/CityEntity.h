/*
 * Pairs an id with a name; either may be absent, and equality compares both.
 */
#pragma once
// One city.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct CityEntity : ZRRecord<CityEntity> {
    std::optional<std::string> city_id;
    std::optional<std::string> city_name;

    static const records::RecordClass& recordClass();
    bool operator==(const CityEntity&) const = default;
};
