/*
 * Declares the listing request, keyed by category_id, whose handler takes an optional vector of
 * videos instead of the VideoModel around it.
 */
#pragma once
// The videos of a category.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetVideoListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    GetVideoListProvider();

    // Starts unset, which differs from holding an empty string.
    std::optional<std::string> category_id;  // the category whose videos are listed

    void requestGetVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
