/*
 * Sends the ids of the history entries to remove and hands back the list found in the reply.
 */
#include "core/providers/ClearHistoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

ClearHistoryProvider::ClearHistoryProvider() { initRequest(ZRAPIConstants::ClearHistory); }

void ClearHistoryProvider::requestClearHistoryHandler(Handler handler) {
    // The member pointer picks video_list out of VideoModel; it stays optional, so an absent list
    // can be told from an empty one.
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& ClearHistoryProvider::requestClass() {
    static const auto cls =
        requests::describe<ClearHistoryProvider>("ClearHistoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                 {
                                                     ZR_REQUEST_FIELD(ClearHistoryProvider, video_id_list),
                                                 });
    return cls;
}
