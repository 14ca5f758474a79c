#pragma once
// Changes the password.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UpdatePasswordProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UpdatePasswordProvider();

    // `old_password` (the current password): the setter stores the MD5 digest of the text, never the text.
    void setOld_password(const std::optional<std::string>& text);
    const std::optional<std::string>& old_password() const { return old_password_; }
    // `n_password` (the new one): the setter stores the MD5 digest of the text, never the text.
    void setN_password(const std::optional<std::string>& text);
    const std::optional<std::string>& n_password() const { return n_password_; }

    void requestUpdatePasswordHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }

private:
    std::optional<std::string> old_password_;
    std::optional<std::string> n_password_;
};
