/*
 * Fades a view in and out, with at most one delayed removal from the superview pending at a time;
 * the task id is zero when there is none.
 */
#include "shell/FadingView.h"

void FadingView::show(bool animated) {
    if (removalTask_) {
        auto keep = weak_from_this().lock();  // the cancelled removal may hold the last reference
        foundation::RunLoop::main().cancel(removalTask_);
        removalTask_ = 0;
    }
    setAlpha(0);
    if (animated)
        View::animate(kFadeDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void FadingView::hide(bool animated) {
    if (animated)
        View::animate(kFadeDuration, [this] { setAlpha(0); });
    else
        setAlpha(0);
    if (removalTask_) return;  // the earlier hide's removal stands
    auto self = std::static_pointer_cast<FadingView>(shared_from_this());
    removalTask_ = foundation::RunLoop::main().schedule(kRemovalDelay, [self] {
        // Reset first, so that a later hide() can schedule a removal again.
        self->removalTask_ = 0;
        self->removeFromSuperview();
    });
}
