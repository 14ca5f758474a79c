#pragma once
// Asks whether a newer version exists (the common app_version tells the running one).
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"

class CheckUpdateProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(bool need_update, foundation::OptionalError error)>;

    CheckUpdateProvider();

    void requestCheckUpdateHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
