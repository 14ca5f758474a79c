/*
 * Wraps an optional list of ZRCategoryEntity; an absent list and an empty one are different values
 * and compare unequal.
 */
#pragma once
// One level of the category tree.
#include <optional>
#include <string>
#include <vector>

#include "core/records/ZRCategoryEntity.h"
#include "core/records/ZRRecord.h"

struct CategoryModel : ZRRecord<CategoryModel> {
    std::optional<std::vector<ZRCategoryEntity>> category_list;

    static const records::RecordClass& recordClass();
    bool operator==(const CategoryModel&) const = default;
};
