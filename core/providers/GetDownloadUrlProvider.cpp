/*
 * Asks for a video's download record and checks it before the caller sees it. The result passes
 * through a lambda that turns a success without a usable address into a server error, so a record
 * that reaches the caller has a non-empty download_url.
 */
#include "core/providers/GetDownloadUrlProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/net/ZRErrorInterceptor.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"

GetDownloadUrlProvider::GetDownloadUrlProvider() { initRequest(ZRAPIConstants::GetDownloadUrl); }

void GetDownloadUrlProvider::requestGetDownloadUrlHandler(Handler handler) {
    requests::requestRecord<DownloadUrlModel>(
        *this, [handler = std::move(handler)](foundation::Result<DownloadUrlModel> result) {
            // Both paths below call the handler, so an empty one is dropped first.
            if (!handler) return;
            // A reply without an address leaves nothing to download: it fails as an unusable one.
            if (result.ok() && (!result.value().download_url || result.value().download_url->empty()))
                return handler(ZRErrorInterceptor::serverError());
            // Errors and usable records arrive here unchanged. An unset address and "" have both
            // returned above, while a failed result skips that check because ok() is tested before
            // value() is read.
            handler(std::move(result));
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
