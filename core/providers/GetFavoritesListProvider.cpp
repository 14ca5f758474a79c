/*
 * Fetches the favourites as one list, with no paging and no inputs of its own.
 */
#include "core/providers/GetFavoritesListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

GetFavoritesListProvider::GetFavoritesListProvider() { initRequest(ZRAPIConstants::GetFavoritesList); }

void GetFavoritesListProvider::requestGetFavoritesListHandler(Handler handler) {
    // VideoModel is also the reply record of the history-clearing and related-video requests, so a
    // change to its video_list reaches those too.
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetFavoritesListProvider::requestClass() {
    static const auto cls = requests::describe<GetFavoritesListProvider>("GetFavoritesListProvider",
                                                                         &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
