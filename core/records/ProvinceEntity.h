/*
 * Forms the middle level of a tree: ProvinceModel holds a list of these, and each of these holds a
 * list of CityEntity records.
 */
#pragma once
// One province with its cities.
#include <optional>
#include <string>
#include <vector>

#include "core/records/CityEntity.h"
#include "core/records/ZRRecord.h"

struct ProvinceEntity : ZRRecord<ProvinceEntity> {
    std::optional<std::string> province_id;
    std::optional<std::string> province_name;
    std::optional<std::vector<CityEntity>> city_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ProvinceEntity&) const = default;
};
