#pragma once
// The mouse wheel (or a touchpad's two-finger scroll) over a window: a notch scrolls the nearest
// scroll view under the pointer that scrolls that way by kStep points, turns the picker wheel
// under it a row, or scrolls the web page under it, whichever comes first from the view under the pointer up. Parts of a notch (a
// touchpad's) add up until they make a row.
#include "platform/ui/Geometry.h"

namespace ui {

class View;

class MouseWheel {
public:
    static constexpr double kStep = 40;

    // `notchesX` to the right, `notchesY` away from the person (the content moves down, a picker
    // turns to earlier rows); `point` in `root`'s coordinates. True when something moved.
    bool scroll(View& root, Point point, double notchesX, double notchesY);

private:
    // The picker turned last and the part of a row not yet turned on it.
    const View* picker_ = nullptr;
    double rows_ = 0;
};

}  // namespace ui
