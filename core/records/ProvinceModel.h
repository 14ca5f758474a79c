#pragma once
// The regions a user may choose, read from the `region` resource file.
#include <optional>
#include <string>
#include <vector>

#include "core/records/ProvinceEntity.h"
#include "core/records/ZRRecord.h"

struct ProvinceModel : ZRRecord<ProvinceModel> {
    std::optional<std::vector<ProvinceEntity>> province_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ProvinceModel&) const = default;
};
