#pragma once
// One page of the videos of a home row.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRPageProvider.h"
#include "core/records/VideoListModel.h"

class GetMoreRasterVideoProvider : public ZRPageProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoListModel>>>;

    GetMoreRasterVideoProvider();

    std::optional<std::string> raster_id;  // the home row's category id

    void requestGetMoreRasterVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
