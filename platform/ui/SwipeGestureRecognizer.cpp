/*
 * Tests each move against the allowed directions while the gesture is undecided and recognizes it
 * at the first fit; a finger lifted before that makes it fail.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    if (state() != State::Possible) return;
    const Point d = touch.location - startLocation();
    // main is signed towards the tested direction: 60 right with 30 down passes for Right, 60 with
    // 31 does not.
    auto along = [&](double main, double cross) { return main >= kMinimumDistance && std::fabs(cross) <= main / 2; };
    if (((direction_ & Right) && along(d.x, d.y)) || ((direction_ & Left) && along(-d.x, d.y)) ||
        ((direction_ & Down) && along(d.y, d.x)) || ((direction_ & Up) && along(-d.y, d.x)))
        setState(Recognized);
}

void SwipeGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    if (state() == State::Possible) setState(State::Failed);
}

}  // namespace ui
