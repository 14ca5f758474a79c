/*
 * Sends a feedback type and text and hands the caller the whole FeedbackEntity record of the
 * reply.
 */
#include "core/providers/FeedBackProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

FeedBackProvider::FeedBackProvider() { initRequest(ZRAPIConstants::FeedBack); }

void FeedBackProvider::requestFeedBackHandler(Handler handler) {
    // No member pointer is given: the reply itself is the record, with no wrapper model to unpack.
    requests::requestRecord<FeedbackEntity>(*this, std::move(handler));
}

const requests::ProviderClass& FeedBackProvider::requestClass() {
    static const auto cls =
        requests::describe<FeedBackProvider>("FeedBackProvider", &ZRBaseInfoProvider::requestClass(),
                                             {
                                                 ZR_REQUEST_FIELD(FeedBackProvider, feedback_type_id),
                                                 ZR_REQUEST_FIELD(FeedBackProvider, content),
                                             });
    return cls;
}
