/*
 * Uploads a video together with its id, title and category id, and reports the outcome as a bool
 * from ZRSuccessModel.
 */
#include "core/providers/ZRUploadVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

ZRUploadVideoProvider::ZRUploadVideoProvider() {
    // Set before initRequest so that the value is already in place when the request is set up;
    // keep this order.
    providerType = 1;
    initRequest(ZRAPIConstants::ZRUploadVideo);
}

void ZRUploadVideoProvider::requestUploadVideoHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& ZRUploadVideoProvider::requestClass() {
    static const auto cls =
        requests::describe<ZRUploadVideoProvider>("ZRUploadVideoProvider", &ZRBaseInfoProvider::requestClass(),
                                                  {
                                                      ZR_REQUEST_FIELD(ZRUploadVideoProvider, video_id),
                                                      ZR_REQUEST_FIELD(ZRUploadVideoProvider, video_title),
                                                      ZR_REQUEST_FIELD(ZRUploadVideoProvider, video_category_id),
                                                  });
    return cls;
}
