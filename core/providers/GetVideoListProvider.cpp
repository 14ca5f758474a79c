/*
 * Requests a VideoModel for category_id and unwraps its video_list, so callers see plain
 * VideoEntity values.
 */
#include "core/providers/GetVideoListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

GetVideoListProvider::GetVideoListProvider() { initRequest(ZRAPIConstants::GetVideoList); }

void GetVideoListProvider::requestGetVideoListHandler(Handler handler) {
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetVideoListProvider::requestClass() {
    // category_id is the single field added; a further one needs both a member in the header and
    // an entry in this list.
    static const auto cls =
        requests::describe<GetVideoListProvider>("GetVideoListProvider", &ZRBaseInfoProvider::requestClass(),
                                                 {
                                                     ZR_REQUEST_FIELD(GetVideoListProvider, category_id),
                                                 });
    return cls;
}
