#pragma once
// A video's download address, size and catalogue place.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/DownloadUrlModel.h"

class GetDownloadUrlProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<DownloadUrlModel>;

    GetDownloadUrlProvider();

    std::optional<std::string> video_id;     // the video to cache
    std::optional<std::string> current_url;  // sent as "" by every sender

    // The handler gets a record with a non-empty `download_url` and no error, or no record and an
    // error; a reply without an address is the server error (ZRErrorInterceptor::serverError()).
    void requestGetDownloadUrlHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
