#pragma once
// The catalogue data of cached videos.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/DownloadVideoInfoEntity.h"

class GetDownloadedVideoInfoProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<std::vector<DownloadVideoInfoEntity>> video_list,
                                       foundation::OptionalError error)>;

    GetDownloadedVideoInfoProvider();

    std::optional<std::vector<std::string>> video_ids;  // the ids of the cached videos

    void requestGetDownloadedVideoInfoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
