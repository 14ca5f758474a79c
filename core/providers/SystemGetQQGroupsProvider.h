#pragma once
// The QQ groups to join.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/QQGroupsEntity.h"

class SystemGetQQGroupsProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<QQGroupsEntity>> qq_groups, foundation::OptionalError error)>;

    SystemGetQQGroupsProvider();

    void requestSystemGetQQGroupsHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
