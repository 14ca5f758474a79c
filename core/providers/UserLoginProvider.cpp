/*
 * Signs a user in by describing the input members in a table and asking for a UserInfoEntity in
 * return. The constructor binds the endpoint, the caller then fills the members, and the request
 * method starts the call. The password must go through its setter, because the table reads the
 * stored digest.
 */
#include "core/providers/UserLoginProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "platform/foundation/Expand.h"

UserLoginProvider::UserLoginProvider() { initRequest(ZRAPIConstants::UserLogin); }

void UserLoginProvider::setPassword(const std::optional<std::string>& text) {
    // An unset text clears the digest, while an empty string still gets hashed and so counts as
    // set.
    password_ = text ? std::optional<std::string>(Expand::MD5Hash(*text)) : std::nullopt;
}

void UserLoginProvider::requestUserLoginHandler(Handler handler) {
    requests::requestRecord<UserInfoEntity>(*this, std::move(handler));
}

const requests::ProviderClass& UserLoginProvider::requestClass() {
    static const auto cls =
        requests::describe<UserLoginProvider>("UserLoginProvider", &ZRBaseInfoProvider::requestClass(),
                                              {
                                                  ZR_REQUEST_FIELD(UserLoginProvider, login_name),
                                                  ZR_REQUEST_FIELD_NAMED(UserLoginProvider, password_, "password"),
                                                  ZR_REQUEST_FIELD(UserLoginProvider, binding_now),
                                                  ZR_REQUEST_FIELD(UserLoginProvider, guest_id),
                                              });
    return cls;
}
