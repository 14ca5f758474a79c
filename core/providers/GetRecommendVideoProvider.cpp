/*
 * Fetches the home banner's items as one unpaged list.
 */
#include "core/providers/GetRecommendVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/RecommendModel.h"

GetRecommendVideoProvider::GetRecommendVideoProvider() { initRequest(ZRAPIConstants::GetRecommendVideo); }

void GetRecommendVideoProvider::requestGetRecommendVideoListHandler(Handler handler) {
    // The items are RecommendEntity records, a type of their own and not the VideoEntity used by
    // the favourites and the latest and hottest lists.
    requests::requestMember<RecommendModel>(*this, &RecommendModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetRecommendVideoProvider::requestClass() {
    static const auto cls = requests::describe<GetRecommendVideoProvider>("GetRecommendVideoProvider",
                                                                          &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
