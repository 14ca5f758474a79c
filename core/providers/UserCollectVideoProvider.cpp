/*
 * Asks to collect the video in video_id and turns the ZRSuccessModel answer into a bool for the
 * handler.
 */
#include "core/providers/UserCollectVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UserCollectVideoProvider::UserCollectVideoProvider() { initRequest(ZRAPIConstants::UserCollectVideo); }

void UserCollectVideoProvider::requestUserCollectVideoHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UserCollectVideoProvider::requestClass() {
    // video_id is the only field this class adds; anything inherited is reached through the parent
    // description passed as second argument.
    static const auto cls =
        requests::describe<UserCollectVideoProvider>("UserCollectVideoProvider", &ZRBaseInfoProvider::requestClass(),
                                                     {
                                                         ZR_REQUEST_FIELD(UserCollectVideoProvider, video_id),
                                                     });
    return cls;
}
