/*
 * Fetches one page of the videos behind a home row, picked by the row's id and the inherited
 * paging fields.
 */
#include "core/providers/GetMoreRasterVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/MoreVideoModel.h"

GetMoreRasterVideoProvider::GetMoreRasterVideoProvider() { initRequest(ZRAPIConstants::GetMoreRasterVideo); }

void GetMoreRasterVideoProvider::requestGetMoreRasterVideoHandler(Handler handler) {
    // The entries are VideoListModel records, not the VideoEntity of the latest and hottest lists,
    // so the two kinds of page don't mix.
    requests::requestMember<MoreVideoModel>(*this, &MoreVideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetMoreRasterVideoProvider::requestClass() {
    // Only raster_id is listed, as the paging fields are described by the parent.
    static const auto cls =
        requests::describe<GetMoreRasterVideoProvider>("GetMoreRasterVideoProvider", &ZRPageProvider::requestClass(),
                                                       {
                                                           ZR_REQUEST_FIELD(GetMoreRasterVideoProvider, raster_id),
                                                       });
    return cls;
}
