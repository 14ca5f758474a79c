/*
 * Wraps a list of ZRCategoryEntity records, left absent until a JSON object with a grade_list
 * member fills it.
 */
#pragma once
// The grades.
#include <optional>
#include <string>
#include <vector>

#include "core/records/ZRCategoryEntity.h"
#include "core/records/ZRRecord.h"

struct ZRGradeModel : ZRRecord<ZRGradeModel> {
    std::optional<std::vector<ZRCategoryEntity>> grade_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ZRGradeModel&) const = default;
};
