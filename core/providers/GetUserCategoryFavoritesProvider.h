#pragma once
// The followed units.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UnitModel.h"

class GetUserCategoryFavoritesProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<UnitModel>> unit_list, foundation::OptionalError error)>;

    GetUserCategoryFavoritesProvider();

    void requestGetUserCategoryFavoritesHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
