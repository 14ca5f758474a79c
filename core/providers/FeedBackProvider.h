#pragma once
// Sends feedback, opening a new thread.
#include <cstdint>
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/FeedbackEntity.h"

class FeedBackProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<FeedbackEntity>;

    FeedBackProvider();

    std::int64_t feedback_type_id = 0;   // the id of the chosen feedback type (0 for none)
    std::optional<std::string> content;  // the feedback typed

    void requestFeedBackHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
