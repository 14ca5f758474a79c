#pragma once
// Asks for a password reset.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UserForgotPasswordProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UserForgotPasswordProvider();

    std::optional<std::string> login_name;  // the e-mail address whose password is reset

    void requestUserForgotPasswordHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
