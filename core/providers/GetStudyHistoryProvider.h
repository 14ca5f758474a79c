#pragma once
// The study history.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetStudyHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<VideoEntity>> video_list, foundation::OptionalError error)>;

    GetStudyHistoryProvider();

    void requestUserGetStudyHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
