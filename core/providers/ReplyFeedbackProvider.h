/*
 * Declares the reply action, with the thread and the text as inputs and one FeedbackChatsEntity as
 * its result.
 */
#pragma once
// Answers a feedback thread.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackChatsEntity.h"

class ReplyFeedbackProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<FeedbackChatsEntity>;

    ReplyFeedbackProvider();

    std::optional<std::string> feedback_id;   // the thread answered
    // Set it as well as feedback_id before the request; both are plain members, so either may come
    // first.
    std::optional<std::string> chat_content;  // the message typed

    void requestReplyFeedbackHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
