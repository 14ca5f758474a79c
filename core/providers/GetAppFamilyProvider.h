#pragma once
// The maker's other applications.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AppFamilyEntity.h"

class GetAppFamilyProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<AppFamilyEntity>> app_list, foundation::OptionalError error)>;

    GetAppFamilyProvider();

    void requestGetAppFamilyListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
