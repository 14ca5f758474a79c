/*
 * Sends a list of video ids in one request and reports the outcome for the whole list as one bool.
 */
#include "core/providers/DeleteCollectVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

DeleteCollectVideoProvider::DeleteCollectVideoProvider() { initRequest(ZRAPIConstants::DeleteCollectVideo); }

void DeleteCollectVideoProvider::requestDeleteCollectVideoHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& DeleteCollectVideoProvider::requestClass() {
    // The parent's description is built first, as an argument of this call, so the pointer to it
    // is valid here.
    static const auto cls = requests::describe<DeleteCollectVideoProvider>(
        "DeleteCollectVideoProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(DeleteCollectVideoProvider, video_id_list),
        });
    return cls;
}
