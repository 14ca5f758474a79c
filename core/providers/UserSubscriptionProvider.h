#pragma once
// Saves the followed grades.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UserSubscriptionProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UserSubscriptionProvider();

    std::optional<std::vector<std::string>> subscription_ids;  // every grade followed after editing (the whole set)

    void requestUserSubscriptionHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
