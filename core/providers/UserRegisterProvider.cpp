/*
 * Registers an account with the same four inputs as signing in, but against its own endpoint, and
 * answers with a UserInfoEntity. Members must be filled before the request method is called, since
 * it works on this object.
 */
#include "core/providers/UserRegisterProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "platform/foundation/Expand.h"

UserRegisterProvider::UserRegisterProvider() { initRequest(ZRAPIConstants::UserRegister); }

void UserRegisterProvider::setPassword(const std::optional<std::string>& text) {
    // Hashing happens on assignment, so password() returns the digest, and nullopt resets it.
    password_ = text ? std::optional<std::string>(Expand::MD5Hash(*text)) : std::nullopt;
}

void UserRegisterProvider::requestUserRegisterHandler(Handler handler) {
    requests::requestRecord<UserInfoEntity>(*this, std::move(handler));
}

const requests::ProviderClass& UserRegisterProvider::requestClass() {
    static const auto cls = requests::describe<UserRegisterProvider>(
        "UserRegisterProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(UserRegisterProvider, login_name),
            ZR_REQUEST_FIELD_NAMED(UserRegisterProvider, password_, "password"),
            ZR_REQUEST_FIELD(UserRegisterProvider, binding_now),
            ZR_REQUEST_FIELD(UserRegisterProvider, guest_id),
        });
    return cls;
}
