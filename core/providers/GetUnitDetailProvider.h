/*
 * Declares the request for a unit, with its one input and a handler that takes a whole
 * UnitDetailModel.
 */
#pragma once
// One unit with its catalogue of knowledge points.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UnitDetailModel.h"

class GetUnitDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<UnitDetailModel>;

    GetUnitDetailProvider();

    // Starts unset, so assign it before calling requestGetUnitDetailHandler.
    std::optional<std::string> category_id;  // the unit's id

    void requestGetUnitDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
