/*
 * Carries one optional text; a numeric id in the JSON is converted to text when filled in.
 */
#pragma once
// The payload of a feedback message.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct MessageFeedbackModel : ZRRecord<MessageFeedbackModel> {
    std::optional<std::string> feedback_id;

    static const records::RecordClass& recordClass();
    bool operator==(const MessageFeedbackModel&) const = default;
};
