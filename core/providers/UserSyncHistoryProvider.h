#pragma once
// Adds the videos watched while signed out to the history; answers the whole history.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class UserSyncHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    UserSyncHistoryProvider();

    std::optional<std::vector<std::string>> video_ids;  // the videos watched on this device while signed out

    void requestUserUserSyncHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
