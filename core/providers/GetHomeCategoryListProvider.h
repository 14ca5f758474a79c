#pragma once
// The category rows of the home page.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/HomeCategoryModel.h"

class GetHomeCategoryListProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<HomeCategoryModel> result, foundation::OptionalError error)>;

    GetHomeCategoryListProvider();

    bool need_video = false;  // whether each row comes with its videos

    void requestGetHomeCategoryListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
