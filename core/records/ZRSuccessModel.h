#pragma once
// The answer of the yes-or-no operations.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct ZRSuccessModel : ZRRecord<ZRSuccessModel> {
    std::int64_t is_success = 0;

    // YES exactly when `is_success` is 1.
    bool isSuccess() const { return is_success == 1; }

    static const records::RecordClass& recordClass();
    bool operator==(const ZRSuccessModel&) const = default;
};
