/*
 * Fetches one page of the hottest videos, the page being chosen by the fields of the parent class.
 */
#include "core/providers/GetHottestVideoListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/HottestVideoModel.h"

GetHottestVideoListProvider::GetHottestVideoListProvider() { initRequest(ZRAPIConstants::GetHottestVideoList); }

void GetHottestVideoListProvider::requestGetHottestVideoListHandler(Handler handler) {
    requests::requestMember<HottestVideoModel>(*this, &HottestVideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetHottestVideoListProvider::requestClass() {
    // start_index and page_size come with the parent, so the list of own fields is empty; naming
    // ZRBaseInfoProvider as the parent would leave both out of the description.
    static const auto cls = requests::describe<GetHottestVideoListProvider>("GetHottestVideoListProvider",
                                                                            &ZRPageProvider::requestClass(), {});
    return cls;
}
