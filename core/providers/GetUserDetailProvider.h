#pragma once
// The signed-in user's profile.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoDetailEntity.h"

class GetUserDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<UserInfoDetailEntity> result, foundation::OptionalError error)>;

    GetUserDetailProvider();

    void requestGetUserDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
