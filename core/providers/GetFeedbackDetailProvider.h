/*
 * Declares the lookup of one thread; the handler's result is the whole FeedbackDetailModel and not
 * a part of it.
 */
#pragma once
// One feedback thread with its messages.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackDetailModel.h"

class GetFeedbackDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<FeedbackDetailModel>;

    GetFeedbackDetailProvider();

    // Set it before calling the request method; left unset, the request names no thread.
    std::optional<std::string> feedback_id;  // the thread shown

    void requestGetFeedbackDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
