/*
 * Wraps a list of ZRCategoryEntity records, left absent until a JSON object with a subject_list
 * member fills it.
 */
#pragma once
// The subjects.
#include <optional>
#include <string>
#include <vector>

#include "core/records/ZRCategoryEntity.h"
#include "core/records/ZRRecord.h"

struct ZRSubjectModel : ZRRecord<ZRSubjectModel> {
    std::optional<std::vector<ZRCategoryEntity>> subject_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ZRSubjectModel&) const = default;
};
