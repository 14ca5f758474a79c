#pragma once
// The user's age after a change of birth year.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct AgeEntity : ZRRecord<AgeEntity> {
    std::int64_t age = 0;

    static const records::RecordClass& recordClass();
    bool operator==(const AgeEntity&) const = default;
};
