/*
 * Holds one optional text, so a record without a text compares unequal to one with an empty text.
 */
#pragma once
// One remembered search text.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct LSearchRecordsModel : ZRRecord<LSearchRecordsModel> {
    std::optional<std::string> search_text;

    static const records::RecordClass& recordClass();
    bool operator==(const LSearchRecordsModel&) const = default;
};
