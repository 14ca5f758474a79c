#pragma once
// One message of a feedback thread; also the answer to sending one.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct FeedbackChatsEntity : ZRRecord<FeedbackChatsEntity> {
    std::optional<std::string> chat_id;
    std::optional<std::string> chat_content;
    std::int64_t chat_type = 0;  // 0 the user, 1 the service
    std::optional<std::string> chat_date;

    static const records::RecordClass& recordClass();
    bool operator==(const FeedbackChatsEntity&) const = default;
};
