/*
 * Reuses UnitListModel to read the followed units and passes on its unit_list alone.
 */
#include "core/providers/GetUserCategoryFavoritesProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/UnitListModel.h"

GetUserCategoryFavoritesProvider::GetUserCategoryFavoritesProvider() {
    initRequest(ZRAPIConstants::GetUserCategoryFavorites);
}

void GetUserCategoryFavoritesProvider::requestGetUserCategoryFavoritesHandler(Handler handler) {
    // The member pointer picks the part of the record that Handler carries, an optional vector of
    // UnitModel.
    requests::requestMember<UnitListModel>(*this, &UnitListModel::unit_list, std::move(handler));
}

const requests::ProviderClass& GetUserCategoryFavoritesProvider::requestClass() {
    static const auto cls = requests::describe<GetUserCategoryFavoritesProvider>(
        "GetUserCategoryFavoritesProvider", &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
