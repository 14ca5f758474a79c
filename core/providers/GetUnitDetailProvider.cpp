/*
 * Requests a UnitDetailModel for the unit in category_id, which the class description lists as a
 * request field.
 */
#include "core/providers/GetUnitDetailProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

GetUnitDetailProvider::GetUnitDetailProvider() { initRequest(ZRAPIConstants::GetUnitDetail); }

void GetUnitDetailProvider::requestGetUnitDetailHandler(Handler handler) {
    requests::requestRecord<UnitDetailModel>(*this, std::move(handler));
}

const requests::ProviderClass& GetUnitDetailProvider::requestClass() {
    // Each request member has to be listed here: one declared only in the header would be absent
    // from the description.
    static const auto cls =
        requests::describe<GetUnitDetailProvider>("GetUnitDetailProvider", &ZRBaseInfoProvider::requestClass(),
                                                  {
                                                      ZR_REQUEST_FIELD(GetUnitDetailProvider, category_id),
                                                  });
    return cls;
}
