#pragma once
// Completes a guest's account with an e-mail address and a password.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UserInfoEntity.h"

class VisitorCompleteInfoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UserInfoEntity>;

    VisitorCompleteInfoProvider();

    std::optional<std::string> login_name;  // the e-mail address
    // `password`: the setter stores the MD5 digest of the text, never the text.
    void setPassword(const std::optional<std::string>& text);
    const std::optional<std::string>& password() const { return password_; }

    void requestVisitorCompleteInfoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }

private:
    std::optional<std::string> password_;
};
