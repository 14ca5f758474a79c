/*
 * Declares the praise action: one input, video_id, and a PraiseVideoModel handed to the handler.
 */
#pragma once
// Praises a video.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/PraiseVideoModel.h"

class PraiseVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<PraiseVideoModel>;

    PraiseVideoProvider();

    std::optional<std::string> video_id;  // the video praised

    void requestPraiseVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Lets code given only a ZRBaseInfoProvider find this class's fields.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
