/*
 * Pairs one input, category_id, with a handler that receives a UnitListModel; the .cpp supplies
 * the endpoint and the field description.
 */
#pragma once
// The units of a category.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UnitListModel.h"

class GetUnitListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UnitListModel>;

    GetUnitListProvider();

    // An empty optional until the caller assigns it, before the request.
    std::optional<std::string> category_id;  // the category whose units are listed

    void requestGetUnitListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
