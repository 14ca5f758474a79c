#pragma once
// The category rows of the home page.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/HomeCategoryModel.h"

class GetHomeCategoryListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<HomeCategoryModel>;

    GetHomeCategoryListProvider();

    bool need_video = false;  // whether each row comes with its videos

    void requestGetHomeCategoryListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
