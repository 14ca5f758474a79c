#pragma once
// The address to stream a video from.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/PlayVideoModel.h"

class GetPlayVideoUrlProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<PlayVideoModel>;

    GetPlayVideoUrlProvider();

    std::optional<std::string> video_id;  // the video about to play

    void requestGetPlayVideoUrlHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
