#include "platform/ui/View.h"

#include <algorithm>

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
    static const foundation::StateReset reset("ui::View::animationObserver", [] { observer = nullptr; }, foundation::ProcessState::Stage::Objects);
    return observer;
}
}  // namespace

void View::setAnimationObserver(AnimationObserver observer) { animationObserver() = std::move(observer); }

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    if (const auto& observer = animationObserver()) observer(duration, delay);
    if (changes) changes();
    if (!completion) return;
    const double total = std::max(0.0, duration) + std::max(0.0, delay);
    foundation::RunLoop::main().schedule(total, [completion = std::move(completion)] { completion(true); });
}

}  // namespace ui
