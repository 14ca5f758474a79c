/*
 * Carries a thread's summary without its messages, which FeedbackDetailModel holds.
 */
#pragma once
// One feedback thread; also the answer to sending one.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct FeedbackEntity : ZRRecord<FeedbackEntity> {
    std::optional<std::string> feedback_id;
    std::optional<std::string> feedback_type_name;
    std::optional<std::string> feedback_date;
    std::optional<std::string> feedback_content;
    // Starts false, so a flag that was not supplied looks the same as no new reply.
    bool has_new_reply = false;

    static const records::RecordClass& recordClass();
    bool operator==(const FeedbackEntity&) const = default;
};
