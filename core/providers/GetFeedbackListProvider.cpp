/*
 * Fetches several feedback threads in one request, chosen by the ids the caller supplies.
 */
#include "core/providers/GetFeedbackListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/FeedbackModel.h"

GetFeedbackListProvider::GetFeedbackListProvider() { initRequest(ZRAPIConstants::GetFeedbackList); }

void GetFeedbackListProvider::requestGetFeedbackListHandler(Handler handler) {
    // FeedbackModel wraps the list and the member pointer unpacks it, whereas the detail request
    // hands over its record whole.
    requests::requestMember<FeedbackModel>(*this, &FeedbackModel::feedback_list, std::move(handler));
}

const requests::ProviderClass& GetFeedbackListProvider::requestClass() {
    static const auto cls =
        requests::describe<GetFeedbackListProvider>("GetFeedbackListProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(GetFeedbackListProvider, feedback_ids),
                                                    });
    return cls;
}
