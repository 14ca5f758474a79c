#pragma once
// Removes a video from the favourites.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"

class UserUncollectVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(bool isSuccess, foundation::OptionalError error)>;

    UserUncollectVideoProvider();

    std::optional<std::string> video_id;  // the video removed

    void requestUserUncollectVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
