#include "core/providers/GetDownloadUrlProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetDownloadUrlProvider::GetDownloadUrlProvider() { initRequest(ZRAPIConstants::GetDownloadUrl); }

void GetDownloadUrlProvider::requestGetDownloadUrlHandler(Handler handler) {
    requests::requestRecord<DownloadUrlModel>(*this, std::move(handler));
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
