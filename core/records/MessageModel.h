#pragma once
// A push message: the kind of page to open and its payload.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/JsonValue.h"
#include "core/records/ZRRecord.h"

struct MessageModel : ZRRecord<MessageModel> {
    std::int64_t m_type = 0;                      // 1 activity page, 2 feedback list, 3 feedback thread, 4 unit page
    std::optional<records::JsonValue> m_package;  // the fields of the record the page is filled from

    static const records::RecordClass& recordClass();
    bool operator==(const MessageModel&) const = default;
};
