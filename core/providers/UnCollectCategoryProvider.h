/*
 * Declares the unfollow action, which takes the unit's category_id and reports a bool.
 */
#pragma once
// Stops following a unit.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UnCollectCategoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UnCollectCategoryProvider();

    std::optional<std::string> category_id;  // the unit to stop following

    // Set category_id first; the request is made from this object.
    void requestUnCollectCategoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
