/*
 * Fetches one feedback thread by its id and hands over the full reply record.
 */
#include "core/providers/GetFeedbackDetailProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetFeedbackDetailProvider::GetFeedbackDetailProvider() { initRequest(ZRAPIConstants::GetFeedbackDetail); }

void GetFeedbackDetailProvider::requestGetFeedbackDetailHandler(Handler handler) {
    // FeedbackDetailModel is itself the handler's result type, so no member is picked and a field
    // added to the record reaches callers with no change here.
    requests::requestRecord<FeedbackDetailModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetFeedbackDetailProvider::requestClass() {
    static const auto cls =
        requests::describe<GetFeedbackDetailProvider>("GetFeedbackDetailProvider", &ZRBaseInfoProvider::requestClass(),
                                                      {
                                                          ZR_REQUEST_FIELD(GetFeedbackDetailProvider, feedback_id),
                                                      });
    return cls;
}
