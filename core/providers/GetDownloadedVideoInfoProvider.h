/*
 * Declares a batch lookup: one request carries all the ids, and its handler receives one list.
 */
#pragma once
// The catalogue data of cached videos.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/DownloadVideoInfoEntity.h"

class GetDownloadedVideoInfoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<DownloadVideoInfoEntity>>>;

    GetDownloadedVideoInfoProvider();

    // An unset list and an empty one are different values; set it before calling the request
    // method.
    std::optional<std::vector<std::string>> video_ids;  // the ids of the cached videos

    void requestGetDownloadedVideoInfoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
