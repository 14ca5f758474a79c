#pragma once
// The items of the home banner.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/RecommendEntity.h"

class GetRecommendVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<RecommendEntity>> video_list, foundation::OptionalError error)>;

    GetRecommendVideoProvider();

    void requestGetRecommendVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
