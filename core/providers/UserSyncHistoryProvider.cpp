/*
 * Sends locally gathered video ids to the history endpoint and passes back the video list found in
 * the reply.
 */
#include "core/providers/UserSyncHistoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

UserSyncHistoryProvider::UserSyncHistoryProvider() { initRequest(ZRAPIConstants::UserSyncHistory); }

void UserSyncHistoryProvider::requestUserUserSyncHistoryHandler(Handler handler) {
    // Only the video_list member of VideoModel reaches the handler, and it stays optional, so a
    // caller must check it before reading elements.
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& UserSyncHistoryProvider::requestClass() {
    static const auto cls =
        requests::describe<UserSyncHistoryProvider>("UserSyncHistoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(UserSyncHistoryProvider, video_ids),
                                                    });
    return cls;
}
