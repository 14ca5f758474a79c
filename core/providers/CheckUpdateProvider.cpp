/*
 * Sends the update check and hands the caller a single yes or no taken from the reply record.
 */
#include "core/providers/CheckUpdateProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRCheckUpdateModel.h"

CheckUpdateProvider::CheckUpdateProvider() { initRequest(ZRAPIConstants::CheckUpdate); }

void CheckUpdateProvider::requestCheckUpdateHandler(Handler handler) {
    // The member pointer picks need_update out of ZRCheckUpdateModel, so the handler deals with a
    // bool and not the record.
    requests::requestFlag<ZRCheckUpdateModel>(*this, &ZRCheckUpdateModel::need_update, std::move(handler));
}

const requests::ProviderClass& CheckUpdateProvider::requestClass() {
    static const auto cls =
        requests::describe<CheckUpdateProvider>("CheckUpdateProvider", &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
