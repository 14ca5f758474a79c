#pragma once
// Adds the videos watched while signed out to the history; answers the whole history.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class UserSyncHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    UserSyncHistoryProvider();

    std::optional<std::vector<std::string>> video_ids;  // the videos watched on this device while signed out

    void requestUserUserSyncHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
