/*
 * Declares a request that adds no inputs and reports an optional vector, so an unset list can be
 * told from an empty one.
 */
#pragma once
// The followed units.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UnitModel.h"

class GetUserCategoryFavoritesProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<UnitModel>>>;

    GetUserCategoryFavoritesProvider();

    void requestGetUserCategoryFavoritesHandler(Handler handler);

    // Static, so the description is available without constructing a provider.
    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
