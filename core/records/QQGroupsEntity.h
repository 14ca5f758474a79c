/*
 * Combines three optional texts with a plain integer; after filling, a status of 0 may mean sent
 * as 0 or missing.
 */
#pragma once
// One QQ group.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct QQGroupsEntity : ZRRecord<QQGroupsEntity> {
    std::optional<std::string> group_name;
    std::optional<std::string> group_code;
    std::int64_t status = 0;
    std::optional<std::string> group_key_ios;

    static const records::RecordClass& recordClass();
    bool operator==(const QQGroupsEntity&) const = default;
};
