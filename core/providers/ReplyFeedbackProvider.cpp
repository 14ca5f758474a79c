/*
 * Posts chat_content to the thread in feedback_id and gives the handler the FeedbackChatsEntity
 * that results.
 */
#include "core/providers/ReplyFeedbackProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

ReplyFeedbackProvider::ReplyFeedbackProvider() { initRequest(ZRAPIConstants::ReplyFeedback); }

void ReplyFeedbackProvider::requestReplyFeedbackHandler(Handler handler) {
    requests::requestRecord<FeedbackChatsEntity>(*this, std::move(handler));
}

const requests::ProviderClass& ReplyFeedbackProvider::requestClass() {
    // Both members are listed because the thread id and the message are separate fields; dropping
    // either entry would remove it from the description without a compile error.
    static const auto cls =
        requests::describe<ReplyFeedbackProvider>("ReplyFeedbackProvider", &ZRBaseInfoProvider::requestClass(),
                                                  {
                                                      ZR_REQUEST_FIELD(ReplyFeedbackProvider, feedback_id),
                                                      ZR_REQUEST_FIELD(ReplyFeedbackProvider, chat_content),
                                                  });
    return cls;
}
