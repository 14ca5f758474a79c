/*
 * Holds the one input of a remove-from-favourites request, and delivers a bool to the callback
 * handed to its request method.
 */
#pragma once
// Removes a video from the favourites.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UserUncollectVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UserUncollectVideoProvider();

    std::optional<std::string> video_id;  // the video removed

    void requestUserUncollectVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Virtual, so the field table of the derived class is found through a base reference.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
