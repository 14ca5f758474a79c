/*
 * Binds the subscription list endpoint to a request whose whole SubscriptionVideoModel goes to the
 * handler.
 */
#include "core/providers/GetSubscriptionListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetSubscriptionListProvider::GetSubscriptionListProvider() { initRequest(ZRAPIConstants::GetSubscriptionList); }

void GetSubscriptionListProvider::requestGetSubscriptionListHandler(Handler handler) {
    requests::requestRecord<SubscriptionVideoModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetSubscriptionListProvider::requestClass() {
    // A function-local static is initialised once, even with concurrent first calls, so the
    // returned reference stays good until exit.
    static const auto cls = requests::describe<GetSubscriptionListProvider>("GetSubscriptionListProvider",
                                                                            &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
