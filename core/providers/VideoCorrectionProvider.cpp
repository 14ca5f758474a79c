/*
 * Sends a report about a faulty video, made of its id, an error type and a typed description, and
 * answers with a bool from ZRSuccessModel.
 */
#include "core/providers/VideoCorrectionProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

VideoCorrectionProvider::VideoCorrectionProvider() { initRequest(ZRAPIConstants::VideoCorrection); }

void VideoCorrectionProvider::requestVideoCorrectionHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& VideoCorrectionProvider::requestClass() {
    static const auto cls =
        requests::describe<VideoCorrectionProvider>("VideoCorrectionProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(VideoCorrectionProvider, video_id),
                                                        ZR_REQUEST_FIELD(VideoCorrectionProvider, error_type),
                                                        ZR_REQUEST_FIELD(VideoCorrectionProvider, error_content),
                                                    });
    return cls;
}
