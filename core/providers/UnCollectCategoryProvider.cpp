/*
 * Asks to unfollow the unit in category_id and reduces the ZRSuccessModel answer to a bool.
 */
#include "core/providers/UnCollectCategoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UnCollectCategoryProvider::UnCollectCategoryProvider() { initRequest(ZRAPIConstants::UnCollectCategory); }

void UnCollectCategoryProvider::requestUnCollectCategoryHandler(Handler handler) {
    // isSuccess is the member picked as the flag, which is why Handler is a Completion of bool and
    // the record type stays out of the header.
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UnCollectCategoryProvider::requestClass() {
    static const auto cls =
        requests::describe<UnCollectCategoryProvider>("UnCollectCategoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                      {
                                                          ZR_REQUEST_FIELD(UnCollectCategoryProvider, category_id),
                                                      });
    return cls;
}
