#pragma once
// Signs in with an e-mail address and a password.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoEntity.h"

class UserLoginProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UserInfoEntity>;

    UserLoginProvider();

    std::optional<std::string> login_name;  // the e-mail address
    // `password`: the setter stores the MD5 digest of the text, never the text.
    void setPassword(const std::optional<std::string>& text);
    const std::optional<std::string>& password() const { return password_; }
    bool binding_now = false;             // true from the screen that turns a guest into a registered user
    std::optional<std::string> guest_id;  // the guest row's user_id

    void requestUserLoginHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }

private:
    std::optional<std::string> password_;
};
