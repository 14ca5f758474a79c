/*
 * Sends praise for the unit in category_id and returns the PraiseCategoryModel answer through the
 * handler.
 */
#include "core/providers/PraiseCategoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

PraiseCategoryProvider::PraiseCategoryProvider() { initRequest(ZRAPIConstants::PraiseCategory); }

void PraiseCategoryProvider::requestPraiseCategoryHandler(Handler handler) {
    // The whole record is passed on, not a success flag, unlike the request for unfollowing a
    // unit, which reduces its answer to a bool.
    requests::requestRecord<PraiseCategoryModel>(*this, std::move(handler));
}

const requests::ProviderClass& PraiseCategoryProvider::requestClass() {
    static const auto cls =
        requests::describe<PraiseCategoryProvider>("PraiseCategoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(PraiseCategoryProvider, category_id),
                                                   });
    return cls;
}
