/*
 * Fetches the home page's category rows, with or without their videos, as one record.
 */
#include "core/providers/GetHomeCategoryListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetHomeCategoryListProvider::GetHomeCategoryListProvider() { initRequest(ZRAPIConstants::GetHomeCategoryList); }

void GetHomeCategoryListProvider::requestGetHomeCategoryListHandler(Handler handler) {
    // HomeCategoryModel is passed on whole, so callers pick the rows out of it themselves.
    requests::requestRecord<HomeCategoryModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetHomeCategoryListProvider::requestClass() {
    static const auto cls = requests::describe<GetHomeCategoryListProvider>(
        "GetHomeCategoryListProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(GetHomeCategoryListProvider, need_video),
        });
    return cls;
}
