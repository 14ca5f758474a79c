#pragma once
// Removes history entries; answers the whole history.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class ClearHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    ClearHistoryProvider();

    std::optional<std::vector<std::string>> video_id_list;  // the ids of the entries removed

    void requestClearHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
