/*
 * Requests a QQGroupsModel and forwards only its qq_groups list to the handler.
 */
#include "core/providers/SystemGetQQGroupsProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/QQGroupsModel.h"

SystemGetQQGroupsProvider::SystemGetQQGroupsProvider() { initRequest(ZRAPIConstants::SystemGetQQGroups); }

void SystemGetQQGroupsProvider::requestSystemGetQQGroupsHandler(Handler handler) {
    requests::requestMember<QQGroupsModel>(*this, &QQGroupsModel::qq_groups, std::move(handler));
}

const requests::ProviderClass& SystemGetQQGroupsProvider::requestClass() {
    // There are no field entries, since the provider declares no inputs; the parent pointer still
    // links to the base description.
    static const auto cls = requests::describe<SystemGetQQGroupsProvider>("SystemGetQQGroupsProvider",
                                                                          &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
