/*
 * Keeps every finger that is down in a map, and starts one LivePinch when a second joins the
 * first. Moves of those two fingers feed it the ratio of their distance to the starting one.
 * Ownership outlasts the pinch itself and is given up only when the map is empty, so a finger
 * added after one has lifted starts no new pinch.
 */
#include "platform/ui/window/TouchPinch.h"

#include <cmath>
#include <utility>

#include "platform/ui/View.h"

namespace ui {

double TouchPinch::distance() const {
    const auto a = fingers_.find(first_), b = fingers_.find(second_);
    if (a == fingers_.end() || b == fingers_.end()) return 0;
    return std::hypot(a->second.x - b->second.x, a->second.y - b->second.y);
}

bool TouchPinch::down(View& root, std::int64_t id, Point point) {
    const bool before = !fingers_.empty();
    fingers_[id] = point;
    if (owns_) return true;
    // A repeated down of the same id leaves the map at one finger, and no pinch starts.
    if (!before || fingers_.size() != 2) return false;
    owns_ = true;
    first_ = fingers_.begin()->first;
    second_ = std::next(fingers_.begin())->first;
    const Point a = fingers_[first_], b = fingers_[second_];
    startDistance_ = distance();
    auto pinch = LivePinch::begin(root, {(a.x + b.x) / 2, (a.y + b.y) / 2});
    // Fingers at the same point give no distance to divide by: the touch is owned, but nothing is
    // pinched.
    if (pinch.isPinching() && startDistance_ > 0) pinch_.emplace(std::move(pinch));
    return true;
}

bool TouchPinch::move(std::int64_t id, Point point) {
    const auto at = fingers_.find(id);
    if (at == fingers_.end()) return owns_;
    at->second = point;
    // Fingers 100 apart at the start and 150 now give 1.5.
    if (pinch_ && (id == first_ || id == second_)) pinch_->change(distance() / startDistance_);
    return owns_;
}

bool TouchPinch::up(std::int64_t id) {
    const bool owned = owns_;
    if (id == first_ || id == second_) pinch_.reset();  // (dropping it ends the pinch)
    fingers_.erase(id);
    if (fingers_.empty()) owns_ = false;
    return owned;
}

}  // namespace ui
