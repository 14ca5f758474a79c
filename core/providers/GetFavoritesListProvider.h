#pragma once
// The favourite videos.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetFavoritesListProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    GetFavoritesListProvider();

    void requestGetFavoritesListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
