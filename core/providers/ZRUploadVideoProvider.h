#pragma once
// Uploads a video file: a multipart form with the body as the field "json" and the file at
// `zipFilePath` as the part "video".
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class ZRUploadVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    ZRUploadVideoProvider();

    std::optional<std::string> video_id;
    std::optional<std::string> video_title;
    std::optional<std::string> video_category_id;

    void requestUploadVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
