/*
 * Fetches the record needed to stream a video, looked up by the video's id.
 */
#include "core/providers/GetPlayVideoUrlProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetPlayVideoUrlProvider::GetPlayVideoUrlProvider() { initRequest(ZRAPIConstants::GetPlayVideoUrl); }

void GetPlayVideoUrlProvider::requestGetPlayVideoUrlHandler(Handler handler) {
    // The record is handed over as it comes, without the address check that GetDownloadUrlProvider
    // makes, so the caller has to test its contents.
    requests::requestRecord<PlayVideoModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetPlayVideoUrlProvider::requestClass() {
    static const auto cls =
        requests::describe<GetPlayVideoUrlProvider>("GetPlayVideoUrlProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(GetPlayVideoUrlProvider, video_id),
                                                    });
    return cls;
}
