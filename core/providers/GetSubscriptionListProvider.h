/*
 * Declares a request with no inputs of its own; the answer arrives as one SubscriptionVideoModel
 * through the handler.
 */
#pragma once
// The subjects with their grades, and the grades followed now.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/SubscriptionVideoModel.h"

class GetSubscriptionListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<SubscriptionVideoModel>;

    GetSubscriptionListProvider();

    void requestGetSubscriptionListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Gives code that holds only a base pointer this class's description.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
