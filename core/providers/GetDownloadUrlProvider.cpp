#include "core/providers/GetDownloadUrlProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/net/ZRErrorInterceptor.h"

GetDownloadUrlProvider::GetDownloadUrlProvider() { initRequest(ZRAPIConstants::GetDownloadUrl); }

void GetDownloadUrlProvider::requestGetDownloadUrlHandler(Handler handler) {
    requests::requestRecord<DownloadUrlModel>(
        *this, [handler = std::move(handler)](std::optional<DownloadUrlModel> result, foundation::OptionalError error) {
            if (!handler) return;
            // A reply without an address leaves nothing to download: it fails as an unusable one.
            if (!error && (!result || !result->download_url || result->download_url->empty()))
                return handler(std::nullopt, ZRErrorInterceptor::serverError());
            handler(std::move(result), std::move(error));
        });
}

const requests::ProviderClass& GetDownloadUrlProvider::requestClass() {
    static const auto cls =
        requests::describe<GetDownloadUrlProvider>("GetDownloadUrlProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(GetDownloadUrlProvider, video_id),
                                                       ZR_REQUEST_FIELD(GetDownloadUrlProvider, current_url),
                                                   });
    return cls;
}
