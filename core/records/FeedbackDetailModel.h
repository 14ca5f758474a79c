/*
 * Holds a thread's own id, text and date beside an optional list of messages; equality covers the
 * messages too, so a longer thread is a different value.
 */
#pragma once
// One feedback thread with its messages.
#include <optional>
#include <string>
#include <vector>

#include "core/records/FeedbackChatsEntity.h"
#include "core/records/ZRRecord.h"

struct FeedbackDetailModel : ZRRecord<FeedbackDetailModel> {
    std::optional<std::string> feedback_id;
    std::optional<std::string> feedback_content;
    std::optional<std::string> feedback_date;
    std::optional<std::vector<FeedbackChatsEntity>> chats_list;

    static const records::RecordClass& recordClass();
    bool operator==(const FeedbackDetailModel&) const = default;
};
