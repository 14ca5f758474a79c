#pragma once
// One feedback thread with its messages.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackDetailModel.h"

class GetFeedbackDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<FeedbackDetailModel> result, foundation::OptionalError error)>;

    GetFeedbackDetailProvider();

    std::optional<std::string> feedback_id;  // the thread shown

    void requestGetFeedbackDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
