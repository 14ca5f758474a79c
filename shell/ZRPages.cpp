/*
 * Keeps one process-wide set of page makers, which install() replaces and which becomes empty
 * again at the process-state reset or when the installation that filled it ends.
 */
#include "shell/ZRPages.h"

#include "shell/ZRBaseNavigationViewController.h"

namespace {
struct OpenedPagesSlot {
    ZRPages pages;
    std::uint64_t generation = 0;  // counts installations
};
OpenedPagesSlot& openedPagesSlot() {
    static OpenedPagesSlot s;
    static const foundation::StateReset reset(
        "ZRPages", [] { s.pages = ZRPages(); }, foundation::ProcessState::Stage::Objects);
    return s;
}
}  // namespace

bool ZRPages::presentSignIn(ui::ViewController& from) const {
    ui::ViewControllerPtr screen = signIn ? signIn() : nullptr;
    if (!screen) return false;
    from.presentViewController(std::make_shared<ZRBaseNavigationViewController>(std::move(screen)), true);
    return true;
}

const ZRPages& ZRPages::installed() { return openedPagesSlot().pages; }

foundation::Installation ZRPages::install(ZRPages pages) {
    auto& s = openedPagesSlot();
    s.pages = std::move(pages);
    // After install A (generation 1) and install B (generation 2), the end of A finds 2 in the
    // slot and leaves B's makers in place.
    return foundation::Installation([generation = ++s.generation] {
        if (openedPagesSlot().generation == generation) openedPagesSlot().pages = ZRPages();
    });
}
