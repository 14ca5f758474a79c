#pragma once
// Signs in as a guest.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoEntity.h"

class UserVisitorLoginProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UserInfoEntity>;

    UserVisitorLoginProvider();

    std::optional<std::string> visitor_user_id;  // "" for a new guest account, else the stored guest's user_id

    void requestVisitorLoginHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
