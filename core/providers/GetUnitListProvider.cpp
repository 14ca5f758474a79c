/*
 * Fetches the units filed under category_id and gives the handler the complete UnitListModel
 * rather than the bare list.
 */
#include "core/providers/GetUnitListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetUnitListProvider::GetUnitListProvider() { initRequest(ZRAPIConstants::GetUnitList); }

// The handler is taken by value and moved on, so it must not be used here after the call.
void GetUnitListProvider::requestGetUnitListHandler(Handler handler) {
    requests::requestRecord<UnitListModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetUnitListProvider::requestClass() {
    static const auto cls =
        requests::describe<GetUnitListProvider>("GetUnitListProvider", &ZRBaseInfoProvider::requestClass(),
                                                {
                                                    ZR_REQUEST_FIELD(GetUnitListProvider, category_id),
                                                });
    return cls;
}
