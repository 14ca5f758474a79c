/*
 * Tracks a pinch as a finger factor measured against a movable mark, and takes the state from
 * Began through Changed to Ended; calls that don't fit the current state are ignored.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

namespace ui {

// Moves the mark to the current factor: after setScale(1) at factor 2, a factor of 3 reads as 1 ×
// 3 / 2 = 1.5.
void PinchGestureRecognizer::setScale(double scale) {
    scaleAtMark_ = scale;
    factorAtMark_ = factor_;
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    factor_ = factorAtMark_ = scaleAtMark_ = 1;
    velocity_ = 0;
}

void PinchGestureRecognizer::pinchBegan(Point rootPoint, double factor) {
    if (state() != State::Possible) return;
    setTouchLocation(rootPoint);
    factor_ = factor > 0 ? factor : 1;
    factorAtMark_ = 1;
    scaleAtMark_ = 1;
    velocity_ = 0;
    lastTime_ = foundation::RunLoop::main().now();
    setState(State::Began);
}

void PinchGestureRecognizer::pinchChanged(double factor) {
    if (state() != State::Began && state() != State::Changed) return;
    if (factor <= 0) return;
    const double before = scale();
    const double now = foundation::RunLoop::main().now();
    factor_ = factor;
    // Two steps at the same clock time give 0 instead of a division by zero.
    velocity_ = now > lastTime_ ? (scale() - before) / (now - lastTime_) : 0;
    lastTime_ = now;
    setState(State::Changed);
}

void PinchGestureRecognizer::pinchEnded() {
    if (state() != State::Began && state() != State::Changed) return;
    setState(State::Ended);
}

}  // namespace ui
