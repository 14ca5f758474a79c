#pragma once
// The feedback threads sent from this device.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackEntity.h"

class GetFeedbackListProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<FeedbackEntity>> feedback_list, foundation::OptionalError error)>;

    GetFeedbackListProvider();

    std::optional<std::vector<std::string>> feedback_ids;  // the ids of the threads

    void requestGetFeedbackListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
