#pragma once
// The screens a push message opens, one maker per message type, filled by the application at
// start-up so that the base screen opens them without including the features. A maker reads what
// it needs from the message's package (a JSON object); a type without a maker opens nothing.
#include <cstdint>
#include <functional>
#include <map>

#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/ViewController.h"

struct ZRMessagePages {
    using Maker = std::function<ui::ViewControllerPtr(const foundation::Json& package)>;

    // Message type → the page it opens (1 activity page, 2 feedback list, 3 feedback thread,
    // 4 unit page).
    std::map<std::int64_t, Maker> makers;

    // The page for `type`; none when no maker is installed for it.
    ui::ViewControllerPtr make(std::int64_t type, const foundation::Json& package) const;

    static const ZRMessagePages& installed();
    // Installs `pages` while the answer lives (unless others are installed since).
    [[nodiscard]] static foundation::Installation install(ZRMessagePages pages);
};
