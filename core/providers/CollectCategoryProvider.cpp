/*
 * Sends the id of a category to follow and reports the outcome as a bool.
 */
#include "core/providers/CollectCategoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

CollectCategoryProvider::CollectCategoryProvider() { initRequest(ZRAPIConstants::CollectCategory); }

void CollectCategoryProvider::requestCollectCategoryHandler(Handler handler) {
    // isSuccess is the field of the reply record that becomes the handler's bool.
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& CollectCategoryProvider::requestClass() {
    // Built on the first call and then kept, since the returned reference has to stay valid after
    // the function ends.
    static const auto cls =
        requests::describe<CollectCategoryProvider>("CollectCategoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(CollectCategoryProvider, category_id),
                                                    });
    return cls;
}
