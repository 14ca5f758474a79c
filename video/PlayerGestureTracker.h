#pragma once
// Tells apart what a finger does over the landscape player's video: a tap, a swipe up or down
// (volume) or a swipe sideways (seeking). The first move decides the kind of a swipe; moves
// across that kind step nothing until the finger lifts. A press held on a step control repeats
// its step until it ends.
#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace foundation {
class Timer;
}

class PlayerGestureTracker {
public:
    enum class Kind { None = 0, Volume = 1, Progress = 3 };
    // One move's step: +1 up or forward, -1 down or back; kind None when the move steps nothing.
    struct Step {
        Kind kind = Kind::None;
        int direction = 0;
    };

    void began(ui::Point location);
    Step moved(ui::Point location);
    // The kind of the swipe that ended (None: a tap); the next touch starts afresh.
    Kind ended();
    Kind kind() const { return kind_; }

    ~PlayerGestureTracker();
    // Repeats `step` every `interval` seconds, in place of a repeat under way, until holdEnded.
    void holdBegan(double interval, std::function<void()> step);
    void holdEnded();
    std::shared_ptr<foundation::Timer> timer;

private:
    ui::Point origin_;
    Kind kind_ = Kind::None;
};
