/*
 * Sends the login name to the password-reset endpoint and hands the caller a single bool taken
 * from the reply record.
 */
#include "core/providers/UserForgotPasswordProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ForgotResultEntity.h"

UserForgotPasswordProvider::UserForgotPasswordProvider() { initRequest(ZRAPIConstants::UserForgotPassword); }

void UserForgotPasswordProvider::requestUserForgotPasswordHandler(Handler handler) {
    // The answer comes from hasRegister, not from a general success flag as in several sibling
    // requests.
    requests::requestFlag<ForgotResultEntity>(*this, &ForgotResultEntity::hasRegister, std::move(handler));
}

const requests::ProviderClass& UserForgotPasswordProvider::requestClass() {
    static const auto cls = requests::describe<UserForgotPasswordProvider>(
        "UserForgotPasswordProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(UserForgotPasswordProvider, login_name),
        });
    return cls;
}
