#pragma once
// A keyed animation of one property of a view's layer: it runs from the property's current value
// to `toValue` in `duration` seconds, `repeatCount` times (kRepeatForever: without end); a
// cumulative one starts each repetition where the last ended. Views keep them by key (see
// View::addAnimation); nothing moves, the record is what readers see.
#include <limits>
#include <string>

namespace ui {

struct LayerAnimation {
    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

    std::string keyPath;  // "transform.rotation.z", "opacity"
    double toValue = 0;
    double duration = 0.25;
    double repeatCount = 0;  // 0 runs once
    bool cumulative = false;

    bool isEndless() const { return repeatCount == kRepeatForever; }
    // Seconds until it ends; infinity when endless.
    double totalDuration() const;
    bool operator==(const LayerAnimation&) const = default;
};

inline double LayerAnimation::totalDuration() const {
    if (isEndless()) return kRepeatForever;
    return duration * (repeatCount > 0 ? repeatCount : 1);
}

}  // namespace ui
