/*
 * Wraps a list of ZRCategoryEntity records, which stays absent, not empty, until a knowledge_list
 * member fills it.
 */
#pragma once
// The knowledge points.
#include <optional>
#include <string>
#include <vector>

#include "core/records/ZRCategoryEntity.h"
#include "core/records/ZRRecord.h"

struct ZRKnowLedgeModel : ZRRecord<ZRKnowLedgeModel> {
    std::optional<std::vector<ZRCategoryEntity>> knowledge_list;

    static const records::RecordClass& recordClass();
    bool operator==(const ZRKnowLedgeModel&) const = default;
};
