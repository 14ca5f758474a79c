#pragma once
// The mouse wheel (or a touchpad's two-finger scroll) over a window: a notch scrolls the nearest
// scroll view under the pointer that scrolls that way by kStep points, turns the picker wheel
// under it a row, or scrolls the web page under it, whichever comes first from the view under the
// pointer up. Parts of a notch (a touchpad's) add up until they make a row. With Ctrl held the
// wheel pinches instead: each turn is a pinch about the pointer by kPinchPerNotch a notch (away
// from the person: apart, larger).
#include "platform/ui/Geometry.h"

namespace ui {

class View;

class MouseWheel {
public:
    static constexpr double kStep = 40;
    static constexpr double kPinchPerNotch = 1.1;

    // `notchesX` to the right, `notchesY` away from the person (the content moves down, a picker
    // turns to earlier rows); `point` in `root`'s coordinates. True when something moved.
    bool scroll(View& root, Point point, double notchesX, double notchesY);
    // A pinch about `point` by kPinchPerNotch to the power `notches`; true when a pinch recognizer took it.
    bool pinch(View& root, Point point, double notches);

private:
    // The picker turned last and the part of a row not yet turned on it.
    const View* picker_ = nullptr;
    double rows_ = 0;
};

}  // namespace ui
