/*
 * Both members are plain values, so an answer without them reads the same as false and 0.
 */
#pragma once
// The answer to praising a unit.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct PraiseCategoryModel : ZRRecord<PraiseCategoryModel> {
    bool is_success = false;
    std::int64_t praise_count = 0;

    static const records::RecordClass& recordClass();
    bool operator==(const PraiseCategoryModel&) const = default;
};
