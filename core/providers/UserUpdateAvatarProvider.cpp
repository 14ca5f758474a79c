/*
 * Sends the encoded picture to the avatar endpoint and delivers the AvatarEntity parsed from the
 * reply.
 */
#include "core/providers/UserUpdateAvatarProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

UserUpdateAvatarProvider::UserUpdateAvatarProvider() { initRequest(ZRAPIConstants::UserUpdateAvatar); }

void UserUpdateAvatarProvider::requestUserUpdateAvatarHandler(Handler handler) {
    requests::requestRecord<AvatarEntity>(*this, std::move(handler));
}

const requests::ProviderClass& UserUpdateAvatarProvider::requestClass() {
    static const auto cls =
        requests::describe<UserUpdateAvatarProvider>("UserUpdateAvatarProvider", &ZRBaseInfoProvider::requestClass(),
                                                     {
                                                         ZR_REQUEST_FIELD(UserUpdateAvatarProvider, avatar),
                                                     });
    return cls;
}
