/*
 * Turns a finger's moves into a translation and a velocity, and drives the state from Possible
 * through Began and Changed to Ended.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace ui {

Point PanGestureRecognizer::translationInView(const View*) const { return currentLocation() - origin_; }

// Shifts the origin instead of storing the translation: set to 0 at x 50, it reads 8 once the
// finger is at 58.
void PanGestureRecognizer::setTranslation(Point translation, const View*) { origin_ = currentLocation() - translation; }

Point PanGestureRecognizer::velocityInView(const View*) const { return velocity_; }

void PanGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    origin_ = touch.location;
    velocity_ = {};
    lastTime_ = touch.timestamp;
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
    // Read before the base class handles the touch, so the velocity compares two successive
    // points.
    const Point previous = currentLocation();
    GestureRecognizer::touchesMoved(touch);
    const double dt = touch.timestamp - lastTime_;
    // Moves with the same timestamp would divide by zero; the last velocity stays.
    if (dt > 0) {
        velocity_ = {(touch.location.x - previous.x) / dt, (touch.location.y - previous.y) / dt};
        lastTime_ = touch.timestamp;
    }
    if (state() == State::Possible) {
        // Measured from the start, not from origin_, so setTranslation() does not affect it. A
        // move of (6, 8) is exactly 10 and begins.
        const Point d = touch.location - startLocation();
        if (std::hypot(d.x, d.y) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    velocity_ = {};
}

}  // namespace ui
