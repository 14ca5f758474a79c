/*
 * Keeps the process-wide table that turns a message type into a screen. Installing replaces the
 * whole table rather than merging makers into it, and the returned Installation empties it again
 * unless a newer table has taken its place.
 */
#include "shell/ZRMessagePages.h"

#include <cstdint>

namespace {
struct PagesSlot {
    ZRMessagePages pages;
    std::uint64_t generation = 0;  // counts installations
};
PagesSlot& pagesSlot() {
    static PagesSlot s;
    static const foundation::StateReset reset(
        "ZRMessagePages", [] { s.pages = ZRMessagePages(); }, foundation::ProcessState::Stage::Objects);
    return s;
}
}  // namespace

ui::ViewControllerPtr ZRMessagePages::make(std::int64_t type, const foundation::Json& package) const {
    const auto it = makers.find(type);
    // The second test covers a type registered with an empty function, which would throw if
    // called; it opens nothing, just like an unknown type.
    return it != makers.end() && it->second ? it->second(package) : nullptr;
}

const ZRMessagePages& ZRMessagePages::installed() { return pagesSlot().pages; }

foundation::Installation ZRMessagePages::install(ZRMessagePages pages) {
    auto& s = pagesSlot();
    s.pages = std::move(pages);
    return foundation::Installation([generation = ++s.generation] {
        // After tables 1 and 2 are installed, ending the first Installation changes nothing,
        // because the slot's count is already 2.
        if (pagesSlot().generation == generation) pagesSlot().pages = ZRMessagePages();
    });
}
