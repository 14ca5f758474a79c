/*
 * Fetches one list of categories, selected by a category id together with a tree level.
 */
#include "core/providers/GetCategoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/CategoryModel.h"

GetCategoryProvider::GetCategoryProvider() { initRequest(ZRAPIConstants::GetCategory); }

void GetCategoryProvider::requestGetCategoryListHandler(Handler handler) {
    // category_list is lifted out of the CategoryModel reply, so callers don't handle the wrapper.
    requests::requestMember<CategoryModel>(*this, &CategoryModel::category_list, std::move(handler));
}

const requests::ProviderClass& GetCategoryProvider::requestClass() {
    // Both fields are optional strings, the level included, so a numeric level has to be turned
    // into text first.
    static const auto cls =
        requests::describe<GetCategoryProvider>("GetCategoryProvider", &ZRBaseInfoProvider::requestClass(),
                                                {
                                                    ZR_REQUEST_FIELD(GetCategoryProvider, category_id),
                                                    ZR_REQUEST_FIELD(GetCategoryProvider, category_level),
                                                });
    return cls;
}
