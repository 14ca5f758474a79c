#pragma once
// The details of one video.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoDetailModel.h"

class GetVideoDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<VideoDetailModel> result, foundation::OptionalError error)>;

    GetVideoDetailProvider();

    std::optional<std::string> video_id;  // the video shown

    void requestGetVideoDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
