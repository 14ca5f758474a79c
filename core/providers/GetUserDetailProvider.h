/*
 * Declares the profile request, which takes no user id here and reports a UserInfoDetailEntity.
 */
#pragma once
// The signed-in user's profile.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoDetailEntity.h"

class GetUserDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UserInfoDetailEntity>;

    GetUserDetailProvider();

    void requestGetUserDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // The description is a function-local static, so this pointer outlives the provider.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
