/*
 * Declares a paged request: a caller that holds 40 items and wants 20 more sets start_index to 40
 * and page_size to 20.
 */
#pragma once
// One page of the most watched videos.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRPageProvider.h"
#include "core/records/VideoEntity.h"

class GetHottestVideoListProvider : public ZRPageProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    GetHottestVideoListProvider();

    void requestGetHottestVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Without this override a base reference would yield ZRPageProvider's description and not this
    // class's.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
