/*
 * Sends the chosen birth year to its endpoint and hands back the whole AgeEntity record rather
 * than a flag.
 */
#include "core/providers/UserUpdateAgeProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

UserUpdateAgeProvider::UserUpdateAgeProvider() { initRequest(ZRAPIConstants::UserUpdateAge); }

void UserUpdateAgeProvider::requestUserUpdateAgeHandler(Handler handler) {
    // The handler is moved on, so this method must not use it after the call.
    requests::requestRecord<AgeEntity>(*this, std::move(handler));
}

const requests::ProviderClass& UserUpdateAgeProvider::requestClass() {
    static const auto cls =
        requests::describe<UserUpdateAgeProvider>("UserUpdateAgeProvider", &ZRBaseInfoProvider::requestClass(),
                                                  {
                                                      ZR_REQUEST_FIELD(UserUpdateAgeProvider, birthday),
                                                  });
    return cls;
}
