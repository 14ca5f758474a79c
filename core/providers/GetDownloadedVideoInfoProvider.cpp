/*
 * Sends the ids of cached videos and hands back the list of their catalogue records.
 */
#include "core/providers/GetDownloadedVideoInfoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/DownloadVideoInfoModel.h"

GetDownloadedVideoInfoProvider::GetDownloadedVideoInfoProvider() {
    initRequest(ZRAPIConstants::GetDownloadedVideoInfo);
}

void GetDownloadedVideoInfoProvider::requestGetDownloadedVideoInfoHandler(Handler handler) {
    // Nothing here pairs the entries of video_list with the ids sent, so their count and order are
    // not checked against video_ids.
    requests::requestMember<DownloadVideoInfoModel>(*this, &DownloadVideoInfoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetDownloadedVideoInfoProvider::requestClass() {
    static const auto cls = requests::describe<GetDownloadedVideoInfoProvider>(
        "GetDownloadedVideoInfoProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(GetDownloadedVideoInfoProvider, video_ids),
        });
    return cls;
}
