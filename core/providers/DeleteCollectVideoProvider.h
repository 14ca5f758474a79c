/*
 * Declares the removal request, which takes a batch of ids and answers with a single bool, not a
 * result per id.
 */
#pragma once
// Removes videos from the favourites.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class DeleteCollectVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    DeleteCollectVideoProvider();

    // Unset and empty are distinct states; fill the list before calling the request method.
    std::optional<std::vector<std::string>> video_id_list;  // the ids of the videos removed

    void requestDeleteCollectVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
