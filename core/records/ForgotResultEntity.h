#pragma once
// The answer to a password-recovery request.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct ForgotResultEntity : ZRRecord<ForgotResultEntity> {
    std::int64_t fgt_result = 0;

    // YES exactly when `fgt_result` is 1 (an account with the e-mail address exists).
    bool hasRegister() const { return fgt_result == 1; }

    static const records::RecordClass& recordClass();
    bool operator==(const ForgotResultEntity&) const = default;
};
