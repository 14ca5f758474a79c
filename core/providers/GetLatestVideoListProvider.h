/*
 * Declares a paged request that adds no inputs of its own to start_index and page_size.
 */
#pragma once
// One page of the latest videos.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRPageProvider.h"
#include "core/records/VideoEntity.h"

class GetLatestVideoListProvider : public ZRPageProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    GetLatestVideoListProvider();

    // page_size defaults to 0 in ZRPageProvider, so give it a value before asking for a page.
    void requestGetLatestVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
