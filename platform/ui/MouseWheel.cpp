/*
 * Sends wheel input to the first view that can use it, going from the hit view up through its
 * superviews. Web pages and pickers end the search, while a scroll view that cannot move passes
 * the turn on to its ancestors. pinch() plays a whole two-finger gesture in one call.
 */
#include "platform/ui/MouseWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/Finger.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace ui {

bool MouseWheel::scroll(View& root, Point point, double notchesX, double notchesY) {
    const double dy = -notchesY * kStep, dx = notchesX * kStep;
    for (View* v = root.hitTest(point); v; v = v->superview()) {
        if (auto* web = dynamic_cast<WebView*>(v)) {
            web->scrollPage(web->convertPointFrom(point, &root), dx, dy);
            return true;
        }
        if (auto* picker = dynamic_cast<PickerView*>(v)) {
            // A part of a row left from another picker must not carry over.
            if (picker != picker_) rows_ = 0;
            picker_ = picker;
            rows_ -= notchesY;
            // Three turns of 0.4 notches bring rows_ to -1.2: one row back is turned and -0.2
            // stays.
            const double whole = std::trunc(rows_);
            rows_ -= whole;
            return whole != 0 &&
                   picker->turnByWheel(picker->convertPointFrom(point, &root), static_cast<std::int64_t>(whole));
        }
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        const Point lo = scroll->minContentOffset(), hi = scroll->maxContentOffset();
        const Point at = scroll->contentOffset();
        // std::clamp needs its lower bound not above the upper one.
        const Point to{std::clamp(at.x + dx, lo.x, std::max(lo.x, hi.x)),
                       std::clamp(at.y + dy, lo.y, std::max(lo.y, hi.y))};
        if (to == at) continue;
        scroll->setContentOffset(to);
        return true;
    }
    return false;
}

bool MouseWheel::pinch(View& root, Point point, double notches) {
    if (notches == 0) return false;
    LivePinch fingers = LivePinch::begin(root, point);
    if (!fingers.isPinching()) return false;
    // Two notches scale by 1.21, minus one by about 0.91.
    fingers.change(std::pow(kPinchPerNotch, notches));
    fingers.end();
    return true;
}

}  // namespace ui
