/*
 * Turns one held touch into a continuous gesture with a one-shot run-loop timer. Touch down starts
 * the timer, which moves the state from Possible to Began; moving too far, lifting, cancelling,
 * resetting or destruction stops it. timer_ is zero when none is pending.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { cancelTimer(); }

void LongPressGestureRecognizer::cancelTimer() {
    if (timer_) foundation::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

void LongPressGestureRecognizer::touchesBegan(const Touch& touch) {
    GestureRecognizer::touchesBegan(touch);
    cancelTimer();
    // The weak pointer makes the callback do nothing once the recognizer is gone.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = foundation::RunLoop::main().schedule(duration_, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the state changes, so that cancelTimer() doesn't cancel a timer that has
        // already fired.
        timer_ = 0;
        if (state() == State::Possible) setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch) {
    GestureRecognizer::touchesMoved(touch);
    if (state() == State::Possible) {
        // Straight-line distance from the start: with the default of 10, a move by (6, 8) is
        // exactly 10 and still allowed.
        const Point d = touch.location - startLocation();
        if (std::hypot(d.x, d.y) > movement_) {
            cancelTimer();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch) {
    GestureRecognizer::touchesEnded(touch);
    cancelTimer();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const Touch& touch) {
    cancelTimer();
    GestureRecognizer::touchesCancelled(touch);
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    GestureRecognizer::reset();
}

}  // namespace ui
