/*
 * Looks up one video by video_id and delivers the resulting VideoDetailModel undivided.
 */
#include "core/providers/GetVideoDetailProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetVideoDetailProvider::GetVideoDetailProvider() { initRequest(ZRAPIConstants::GetVideoDetail); }

void GetVideoDetailProvider::requestGetVideoDetailHandler(Handler handler) {
    requests::requestRecord<VideoDetailModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetVideoDetailProvider::requestClass() {
    // The first call also runs the parent's requestClass(), so the parent's description exists
    // before this one is built from its address.
    static const auto cls =
        requests::describe<GetVideoDetailProvider>("GetVideoDetailProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(GetVideoDetailProvider, video_id),
                                                   });
    return cls;
}
