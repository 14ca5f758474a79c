/*
 * Declares the banner request, which has no fields of its own to set before its request method is
 * called.
 */
#pragma once
// The items of the home banner.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/RecommendEntity.h"

class GetRecommendVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<RecommendEntity>>>;

    GetRecommendVideoProvider();

    // The items may come back as an absent list, so test it before reading them.
    void requestGetRecommendVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
