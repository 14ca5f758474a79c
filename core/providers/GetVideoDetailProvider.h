/*
 * Declares the detail request, its video_id input and the VideoDetailModel its handler takes.
 */
#pragma once
// The details of one video.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoDetailModel.h"

class GetVideoDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<VideoDetailModel>;

    GetVideoDetailProvider();

    std::optional<std::string> video_id;  // the video shown

    // Call it after video_id is set, since the request is made from the object itself.
    void requestGetVideoDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
