#pragma once
// The videos related to one video.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetRelatedVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    GetRelatedVideoProvider();

    std::optional<std::string> video_id;  // the video whose related videos are listed

    void requestGetRelatedVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
