/*
 * Fetches the videos related to one video as a single list.
 */
#include "core/providers/GetRelatedVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

GetRelatedVideoProvider::GetRelatedVideoProvider() { initRequest(ZRAPIConstants::GetRelatedVideo); }

void GetRelatedVideoProvider::requestGetRelatedVideoHandler(Handler handler) {
    // The same record and member serve the favourites list, so both requests give their handlers
    // the same type.
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetRelatedVideoProvider::requestClass() {
    // The parent is the plain base and not ZRPageProvider, so the description adds video_id but no
    // start position or page size.
    static const auto cls =
        requests::describe<GetRelatedVideoProvider>("GetRelatedVideoProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(GetRelatedVideoProvider, video_id),
                                                    });
    return cls;
}
