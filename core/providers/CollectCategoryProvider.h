/*
 * Declares the follow request: set category_id, then call the request method, which answers with a
 * bool.
 */
#pragma once
// Follows a unit.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class CollectCategoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    CollectCategoryProvider();

    std::optional<std::string> category_id;  // the unit to follow

    void requestCollectCategoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Virtual, so code holding a base reference still reaches the description that lists
    // category_id.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
