#pragma once
// The category rows of the home page.
#include <optional>
#include <string>
#include <vector>

#include "core/records/HomeCategoryEntity.h"
#include "core/records/ZRRecord.h"

struct HomeCategoryModel : ZRRecord<HomeCategoryModel> {
    bool has_subscription = false;  // YES when the user follows at least one grade
    std::optional<std::vector<HomeCategoryEntity>> category_list;

    static const records::RecordClass& recordClass();
    bool operator==(const HomeCategoryModel&) const = default;
};
