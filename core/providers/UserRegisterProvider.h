#pragma once
// Registers a new account.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoEntity.h"

class UserRegisterProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UserInfoEntity>;

    UserRegisterProvider();

    std::optional<std::string> login_name;  // the e-mail address typed
    // `password`: the setter stores the MD5 digest of the text, never the text.
    void setPassword(const std::optional<std::string>& text);
    const std::optional<std::string>& password() const { return password_; }
    bool binding_now = false;             // the signed-in user is a guest whose account is taken over
    std::optional<std::string> guest_id;  // the guest row's user_id (unset when there is none)

    void requestUserRegisterHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }

private:
    std::optional<std::string> password_;
};
