#pragma once
// Two fingers on a touch screen pinch: once a second finger comes down, the pinch begins about
// the point between the two and follows the ratio of their distance to what it was then; it ends
// when either lifts. Until every finger of the touch has lifted, the touch is the pinch's: the
// finger left down drags nothing.
#include <cstdint>
#include <map>
#include <optional>

#include "platform/ui/Finger.h"
#include "platform/ui/Geometry.h"

namespace ui {

class View;

class TouchPinch {
public:
    // A finger `id` came down at `point` (in `root`'s coordinates); true once the touch is a pinch's.
    bool down(View& root, std::int64_t id, Point point);
    // A finger moved; true when the pinch took it.
    bool move(std::int64_t id, Point point);
    // A finger lifted; true when it belonged to a pinch.
    bool up(std::int64_t id);
    // A pinch owns the touch (it may have ended while a finger stays down).
    bool ownsTouch() const { return owns_; }
    // Whether a finger is down: the next to come down makes the touch a pinch's.
    bool hasFingerDown() const { return !fingers_.empty(); }

private:
    double distance() const;
    std::map<std::int64_t, Point> fingers_;  // the fingers down, in order of id
    std::int64_t first_ = 0, second_ = 0;    // the two that pinch
    std::optional<LivePinch> pinch_;
    double startDistance_ = 0;
    bool owns_ = false;
};

}  // namespace ui
