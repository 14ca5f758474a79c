/*
 * Sends the list of followed ids to the subscription endpoint and reports the outcome as a bool
 * read from ZRSuccessModel.
 */
#include "core/providers/UserSubscriptionProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UserSubscriptionProvider::UserSubscriptionProvider() { initRequest(ZRAPIConstants::UserSubscription); }

void UserSubscriptionProvider::requestUserSubscriptionHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UserSubscriptionProvider::requestClass() {
    static const auto cls =
        requests::describe<UserSubscriptionProvider>("UserSubscriptionProvider", &ZRBaseInfoProvider::requestClass(),
                                                     {
                                                         ZR_REQUEST_FIELD(UserSubscriptionProvider, subscription_ids),
                                                     });
    return cls;
}
