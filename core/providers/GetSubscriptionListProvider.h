#pragma once
// The subjects with their grades, and the grades followed now.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/SubscriptionVideoModel.h"

class GetSubscriptionListProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<SubscriptionVideoModel> result, foundation::OptionalError error)>;

    GetSubscriptionListProvider();

    void requestGetSubscriptionListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
