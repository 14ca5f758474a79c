#pragma once
// A finger on the screen and the event that carries it. Locations are held in the coordinates of
// the root view (the window) the touch happens in.
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point location;          // root coordinates
    Point previousLocation;  // root coordinates, at the previous event
    double timestamp = 0;    // run-loop clock
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view the touch began in (the hit-test view)
    std::weak_ptr<View> root;  // the root view the locations are in

    // Location in `view`'s coordinates; root coordinates for a null view.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

using TouchSet = std::vector<const Touch*>;

struct Event {
    double timestamp = 0;
    TouchSet allTouches;
};

}  // namespace ui
