#pragma once
// One unit with its catalogue of knowledge points.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/UnitDetailModel.h"

class GetUnitDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<UnitDetailModel> result, foundation::OptionalError error)>;

    GetUnitDetailProvider();

    std::optional<std::string> category_id;  // the unit's id

    void requestGetUnitDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
