/*
 * Declares the thread list request; the caller has to supply the ids, because nothing in this
 * class collects them.
 */
#pragma once
// The feedback threads sent from this device.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackEntity.h"

class GetFeedbackListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<FeedbackEntity>>>;

    GetFeedbackListProvider();

    // Optional, so ids not given can be told from a list given but empty.
    std::optional<std::vector<std::string>> feedback_ids;  // the ids of the threads

    void requestGetFeedbackListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
