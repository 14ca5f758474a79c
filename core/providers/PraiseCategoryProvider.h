/*
 * Declares the action with the unit's category_id as input and a PraiseCategoryModel as its
 * result.
 */
#pragma once
// Praises a unit.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/PraiseCategoryModel.h"

class PraiseCategoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<PraiseCategoryModel>;

    PraiseCategoryProvider();

    // Starts unset, so fill it in before requestPraiseCategoryHandler.
    std::optional<std::string> category_id;  // the unit praised

    void requestPraiseCategoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
