#pragma once
// Reports an error in a video.
#include <cstdint>
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class VideoCorrectionProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    VideoCorrectionProvider();

    std::optional<std::string> video_id;       // the video reported
    std::int64_t error_type = 0;               // the id of the chosen error type (0 for none)
    std::optional<std::string> error_content;  // the description typed

    void requestVideoCorrectionHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
