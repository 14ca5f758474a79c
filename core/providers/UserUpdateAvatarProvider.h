/*
 * Carries the picture as text in one optional member and answers with an AvatarEntity, so the
 * caller receives a record instead of a plain flag.
 */
#pragma once
// Changes the profile picture.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AvatarEntity.h"

class UserUpdateAvatarProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<AvatarEntity>;

    UserUpdateAvatarProvider();

    std::optional<std::string> avatar;  // the picture as Base64 JPEG data

    void requestUserUpdateAvatarHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
