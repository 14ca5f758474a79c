#pragma once
// The slide of a sheet that covers the screen from below (the birth-year picker, the problem
// types, the share panel): up from just below the screen on top of the application's front
// window, and back down before it leaves its superview.
#include <functional>

#include "platform/ui/Geometry.h"

namespace ui {
class View;
}

namespace SlidingSheet {

// Gives `sheet` the frame {0, size.height, size} just below the screen, adds it on top of the
// application's last window, runs `placed` (the sheet's own layout there) and slides it to y 0
// over `seconds`. Nothing without a window.
void slideUp(ui::View& sheet, ui::Size size, double seconds, const std::function<void()>& placed = {});
// Slides `sheet` down to 2 points past its own height over `seconds`, then takes it out of its
// superview.
void slideDown(ui::View& sheet, double seconds);

}  // namespace SlidingSheet
