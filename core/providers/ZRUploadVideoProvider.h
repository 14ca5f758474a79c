#pragma once
// Uploads a video file: a multipart form with the body as the field "json" and the file at
// `zipFilePath` as the part "video".
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"

class ZRUploadVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(bool isSuccess, foundation::OptionalError error)>;

    ZRUploadVideoProvider();

    std::optional<std::string> video_id;
    std::optional<std::string> video_title;
    std::optional<std::string> video_category_id;

    void requestUploadVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
