#pragma once
// The launch request.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AppLaunchEntity.h"

class SystemAppLaunchProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<AppLaunchEntity>;

    SystemAppLaunchProvider();

    std::optional<std::string> guest_id;                   // the guest row's user_id (unset when there is none)
    std::optional<std::vector<std::string>> feedback_ids;  // the feedback threads sent from this device

    void requestSystemAppLaunchHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
