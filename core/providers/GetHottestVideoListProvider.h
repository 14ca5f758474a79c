#pragma once
// One page of the most watched videos.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRPageProvider.h"
#include "core/records/VideoEntity.h"

class GetHottestVideoListProvider : public ZRPageProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    GetHottestVideoListProvider();

    void requestGetHottestVideoListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
