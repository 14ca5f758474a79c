#pragma once
// Merges the guest account into the signed-in one.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UserBindingGuestInfoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<void>;

    UserBindingGuestInfoProvider();

    std::optional<std::string> guest_id;  // the guest row's user_id

    void requestUserBindingGuestInfoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
