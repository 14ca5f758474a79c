#pragma once
// Asks whether a newer version exists (the common app_version tells the running one).
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class CheckUpdateProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    CheckUpdateProvider();

    void requestCheckUpdateHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
