/*
 * Holds the one input of an add-to-favourites request, which the caller fills in before passing a
 * callback that receives a bool.
 */
#pragma once
// Adds a video to the favourites.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UserCollectVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UserCollectVideoProvider();

    std::optional<std::string> video_id;  // the video added

    void requestUserCollectVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Lets code holding only a base reference reach this class's own field table.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
