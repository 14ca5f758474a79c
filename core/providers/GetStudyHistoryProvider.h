/*
 * Declares a request without parameters of its own whose handler receives an optional list of
 * videos.
 */
#pragma once
// The study history.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/VideoEntity.h"

class GetStudyHistoryProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<VideoEntity>>>;

    GetStudyHistoryProvider();

    void requestUserGetStudyHistoryHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Virtual, so code holding a base pointer still gets this class's description.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
