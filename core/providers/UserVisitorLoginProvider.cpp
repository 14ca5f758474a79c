/*
 * Signs in as a guest and answers with the same UserInfoEntity record as the e-mail sign-in.
 */
#include "core/providers/UserVisitorLoginProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

UserVisitorLoginProvider::UserVisitorLoginProvider() { initRequest(ZRAPIConstants::UserVisitorLogin); }

void UserVisitorLoginProvider::requestVisitorLoginHandler(Handler handler) {
    requests::requestRecord<UserInfoEntity>(*this, std::move(handler));
}

const requests::ProviderClass& UserVisitorLoginProvider::requestClass() {
    static const auto cls =
        requests::describe<UserVisitorLoginProvider>("UserVisitorLoginProvider", &ZRBaseInfoProvider::requestClass(),
                                                     {
                                                         ZR_REQUEST_FIELD(UserVisitorLoginProvider, visitor_user_id),
                                                     });
    return cls;
}
