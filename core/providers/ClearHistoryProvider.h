#pragma once
// Removes history entries; answers the whole history.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class ClearHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    ClearHistoryProvider();

    std::optional<std::vector<std::string>> video_id_list;  // the ids of the entries removed

    void requestClearHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
