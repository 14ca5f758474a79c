/*
 * Turns a stream of touch positions into single volume or seek steps. A touch runs through began,
 * any number of moved calls and ended, with kind_ holding the choice made by the first real move.
 * The repeating timer for a held control is independent of that state.
 */
#include "video/PlayerGestureTracker.h"

#include <cmath>

#include "platform/foundation/Timer.h"

void PlayerGestureTracker::began(ui::Point location) { origin_ = location; }

PlayerGestureTracker::Step PlayerGestureTracker::moved(ui::Point location) {
    // A move with no start seen starts here.
    if (origin_.x == 0 && origin_.y == 0) {
        origin_ = location;
        return {};
    }
    const double dx = location.x - origin_.x;
    const double dy = location.y - origin_.y;
    // The origin follows the finger, so each step measures the way since the last move, not since
    // the touch began.
    origin_ = location;
    // A tie counts as vertical: a first move of 3 across and 3 down makes a volume swipe.
    const bool sideways = std::abs(dx) > std::abs(dy);
    if (kind_ == Kind::None) kind_ = sideways ? Kind::Progress : Kind::Volume;
    // Screen y grows downwards, so a positive dy is a downward move and lowers the volume.
    if (kind_ == Kind::Volume && !sideways) return {Kind::Volume, dy > 0 ? -1 : 1};
    if (kind_ == Kind::Progress && sideways) return {Kind::Progress, dx > 0 ? 1 : -1};
    return {};
}

PlayerGestureTracker::Kind PlayerGestureTracker::ended() {
    const Kind kind = kind_;
    kind_ = Kind::None;
    return kind;
}

PlayerGestureTracker::~PlayerGestureTracker() { holdEnded(); }

void PlayerGestureTracker::holdBegan(double interval, std::function<void()> step) {
    // The old timer must be stopped before its only handle here is overwritten, or both would
    // repeat.
    holdEnded();
    timer = foundation::Timer::scheduledTimer(interval, true, [step = std::move(step)](foundation::Timer&) { step(); });
}

void PlayerGestureTracker::holdEnded() {
    if (timer) timer->invalidate();
    timer.reset();
}
