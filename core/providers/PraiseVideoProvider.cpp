/*
 * Sends praise for video_id; the handler gets the PraiseVideoModel that comes back.
 */
#include "core/providers/PraiseVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

PraiseVideoProvider::PraiseVideoProvider() { initRequest(ZRAPIConstants::PraiseVideo); }

void PraiseVideoProvider::requestPraiseVideoHandler(Handler handler) {
    requests::requestRecord<PraiseVideoModel>(*this, std::move(handler));
}

const requests::ProviderClass& PraiseVideoProvider::requestClass() {
    // The type argument, the name string and the class in ZR_REQUEST_FIELD all refer to this
    // provider; keep them in step when renaming it.
    static const auto cls =
        requests::describe<PraiseVideoProvider>("PraiseVideoProvider", &ZRBaseInfoProvider::requestClass(),
                                                {
                                                    ZR_REQUEST_FIELD(PraiseVideoProvider, video_id),
                                                });
    return cls;
}
