/*
 * Fetches the list of applications; the request has no inputs beyond those of the base class.
 */
#include "core/providers/GetAppFamilyProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/AppFamilyModel.h"

GetAppFamilyProvider::GetAppFamilyProvider() { initRequest(ZRAPIConstants::GetAppFamily); }

void GetAppFamilyProvider::requestGetAppFamilyListHandler(Handler handler) {
    // AppFamilyModel is the reply's wrapper; the handler gets its app_list member alone.
    requests::requestMember<AppFamilyModel>(*this, &AppFamilyModel::app_list, std::move(handler));
}

const requests::ProviderClass& GetAppFamilyProvider::requestClass() {
    static const auto cls =
        requests::describe<GetAppFamilyProvider>("GetAppFamilyProvider", &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
