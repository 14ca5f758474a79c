/*
 * Fetches one page of the latest videos through the same paging fields as the hottest list.
 */
#include "core/providers/GetLatestVideoListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/LatestVideoModel.h"

GetLatestVideoListProvider::GetLatestVideoListProvider() { initRequest(ZRAPIConstants::GetLatestVideoList); }

void GetLatestVideoListProvider::requestGetLatestVideoListHandler(Handler handler) {
    requests::requestMember<LatestVideoModel>(*this, &LatestVideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetLatestVideoListProvider::requestClass() {
    // The chain runs from here to ZRPageProvider and on to ZRBaseInfoProvider; a parent is built
    // before the child that points to it.
    static const auto cls = requests::describe<GetLatestVideoListProvider>("GetLatestVideoListProvider",
                                                                           &ZRPageProvider::requestClass(), {});
    return cls;
}
