/*
 * Requests a UserInfoDetailEntity and hands it whole to the handler, adding no fields of its own
 * to the request.
 */
#include "core/providers/GetUserDetailProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

// Ties each instance to its endpoint at construction, before any request can run.
GetUserDetailProvider::GetUserDetailProvider() { initRequest(ZRAPIConstants::GetUserDetail); }

void GetUserDetailProvider::requestGetUserDetailHandler(Handler handler) {
    requests::requestRecord<UserInfoDetailEntity>(*this, std::move(handler));
}

const requests::ProviderClass& GetUserDetailProvider::requestClass() {
    static const auto cls =
        requests::describe<GetUserDetailProvider>("GetUserDetailProvider", &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
