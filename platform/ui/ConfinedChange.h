#pragma once
// What a turn of the main run loop changed on screen, for a window that paints again only that
// part. A turn may change anything, unless the code it runs says what it changes stays within a
// view: a task whose whole work runs inside a ConfinedChange of a view changes nothing drawn
// outside that view's rectangle in the key window (where it was when the scope opened and where
// it is when it closes). A motion begun inside a scope (an animated scroll) ends in a turn
// confined to the same view. A scope of no view says its code changes nothing on show; one of
// MotionsOnly says its code changes nothing on show at once and only begins motions confined to
// its view. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

class ConfinedChange {
public:
    struct MotionsOnly {};

    explicit ConfinedChange(const std::shared_ptr<View>& view);
    ConfinedChange(const std::shared_ptr<View>& view, MotionsOnly);
    ~ConfinedChange();
    ConfinedChange(const ConfinedChange&) = delete;
    ConfinedChange& operator=(const ConfinedChange&) = delete;

    // The view of the innermost scope open now (none outside every scope).
    static std::weak_ptr<View> current();
    // In a turn that ran inside scopes: the rectangles, in the key window's points, that its
    // changes were confined to (none of them for a view outside the key window). None for any
    // other turn: it may have changed anything.
    static std::optional<std::vector<Rect>> turnArea();

private:
    std::weak_ptr<View> view_;
    std::weak_ptr<View> outer_;
    std::optional<Rect> before_;
};

}  // namespace ui
