/*
 * Decides from the controller hierarchy whether a screen still stands where it was put, and lets
 * it pop itself or push a successor only then and only from the top of its stack.
 */
#include "shell/ScreenCompletion.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace screencompletion {

bool isInPlace(const ui::ViewController& screen) {
    const ui::ViewController* c = &screen;
    for (const ui::ViewController* p = c->parentViewController(); p; c = p, p = p->parentViewController()) {
        const auto& children = p->childViewControllers();
        // A controller can still name a parent whose children no longer include it, so both
        // directions are checked.
        if (c->isMovingFromParentViewController() ||
            std::none_of(children.begin(), children.end(), [c](const auto& child) { return child.get() == c; }))
            return false;
    }
    if (c->isBeingDismissed()) return false;
    // `c` is now the topmost container; a presented one counts only if the controller presenting
    // it is itself in place, down to a window's root.
    if (const ui::ViewController* presenting = c->presentingViewController()) return isInPlace(*presenting);
    const auto& windows = ui::Application::shared().windows();
    return std::any_of(windows.begin(), windows.end(),
                       [c](const ui::Window* w) { return w->rootViewController() == c; });
}

namespace {
ui::NavigationController* stackTopped(ui::ViewController& screen) {
    auto* nav = screen.navigationController();
    if (!nav || nav->topViewController() != &screen || !isInPlace(screen)) return nullptr;
    return nav;
}
}  // namespace

bool popSelf(ui::ViewController& screen, bool animated) {
    auto* nav = stackTopped(screen);
    // False too when the stack pops nothing.
    return nav && nav->popViewControllerAnimated(animated) != nullptr;
}

bool pushOver(ui::ViewController& screen, ui::ViewControllerPtr next, bool animated) {
    auto* nav = stackTopped(screen);
    if (!nav) return false;
    nav->pushViewController(std::move(next), animated);
    return true;
}

}  // namespace screencompletion
