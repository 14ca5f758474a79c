/*
 * Declares a request derived from ZRBaseInfoProvider directly, so without the paging fields of
 * ZRPageProvider.
 */
#pragma once
// The favourite videos.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetFavoritesListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    GetFavoritesListProvider();

    // Test the optional list before reading it; it can be absent as well as empty.
    void requestGetFavoritesListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
