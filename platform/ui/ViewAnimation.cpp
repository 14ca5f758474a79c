/*
 * Runs a block of view changes at once and hands its completion to the main run loop, and keeps a
 * list of keyed layer animations on each view. An animation of finite length pairs its list entry
 * with a scheduled task that erases the entry when its time is up; removing entries, by key or all
 * together, cancels that task first. Adding starts with a removal under the same key, so a key has
 * one entry at most.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

// --- Animation ---

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
    animate(duration, 0, changes, std::move(completion));
}

namespace {
View::AnimationObserver& animationObserver() {
    static View::AnimationObserver observer;
    static const foundation::StateReset reset(
        "ui::View::animationObserver", [] { observer = nullptr; }, foundation::ProcessState::Stage::Objects);
    return observer;
}
}  // namespace

void View::setAnimationObserver(AnimationObserver observer) { animationObserver() = std::move(observer); }

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    // The observer gets the values as passed, before any clamping and before the changes run, even
    // when there is no completion.
    if (const auto& observer = animationObserver()) observer(duration, delay);
    if (changes) changes();
    if (!completion) return;
    // Each value is clamped on its own: a duration of 0.3 with a delay of -1 completes after 0.3
    // seconds.
    const double total = std::max(0.0, duration) + std::max(0.0, delay);
    foundation::RunLoop::main().schedule(total, [completion = std::move(completion)] { completion(true); });
}

// --- Keyed layer animations ---

void View::addAnimation(const LayerAnimation& animation, const std::string& key) {
    removeAnimationForKey(key);
    KeyedAnimation entry{key, animation, 0};
    const double total = animation.totalDuration();
    // An endless animation gets no task. Its endTask stays 0, which the removals read as nothing
    // to cancel, and the entry stays until it is removed.
    if (std::isfinite(total)) {
        // Held weakly, so a waiting task neither keeps the view alive nor touches a destroyed one.
        std::weak_ptr<View> weak = weak_from_this();
        // Ends by itself; a replacement under the same key has a task of its own.
        entry.endTask = foundation::RunLoop::main().schedule(std::max(0.0, total), [weak, key] {
            auto self = weak.lock();
            if (!self) return;
            auto& list = self->animations_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->key == key) {
                    it->endTask = 0;
                    list.erase(it);
                    return;
                }
            }
        });
    }
    animations_.push_back(std::move(entry));
}

void View::removeAnimationForKey(const std::string& key) {
    for (auto it = animations_.begin(); it != animations_.end(); ++it) {
        if (it->key == key) {
            if (it->endTask) foundation::RunLoop::main().cancel(it->endTask);
            animations_.erase(it);
            return;
        }
    }
}

void View::removeAllAnimations() {
    for (auto& a : animations_)
        if (a.endTask) foundation::RunLoop::main().cancel(a.endTask);
    animations_.clear();
}

// The result points into the view's own list and is invalid once its entry is removed.
const LayerAnimation* View::animationForKey(const std::string& key) const {
    for (const auto& a : animations_)
        if (a.key == key) return &a.animation;
    return nullptr;
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& a : animations_) keys.push_back(a.key);
    return keys;
}

}  // namespace ui
