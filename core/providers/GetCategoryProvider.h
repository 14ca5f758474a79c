#pragma once
// The children of a category at one level of the tree.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class GetCategoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<ZRCategoryEntity>>>;

    GetCategoryProvider();

    std::optional<std::string> category_id;     // the category whose children are asked for
    std::optional<std::string> category_level;  // the level of the tree asked for

    void requestGetCategoryListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
