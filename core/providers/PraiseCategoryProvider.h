#pragma once
// Praises a unit.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/PraiseCategoryModel.h"

class PraiseCategoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<PraiseCategoryModel> result, foundation::OptionalError error)>;

    PraiseCategoryProvider();

    std::optional<std::string> category_id;  // the unit praised

    void requestPraiseCategoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
