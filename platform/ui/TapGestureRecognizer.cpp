/*
 * Fails a possible tap once the touch strays too far from its start; since only a possible tap is
 * recognized at the end, moving back does not revive it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    const Point d = touch.location - startLocation();
    if (state() == State::Possible && std::hypot(d.x, d.y) > kAllowableMovement) setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    if (state() == State::Possible) setState(Recognized);
}

}  // namespace ui
