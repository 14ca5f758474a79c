#pragma once
// A view that fades in when shown and fades out and leaves its superview when hidden: the shared
// behaviour of the no-network placeholders and the message overlays.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

class FadingView : public ui::View {
public:
    static constexpr double kFadeDuration = 0.3;
    // The view leaves its superview this long after hide() is called.
    static constexpr double kRemovalDelay = 0.4;

    using View::View;

    // Alpha 0, then 1: over kFadeDuration when animated, at once otherwise. Cancels a removal
    // still pending from an earlier hide(), so a view shown again stays.
    void show(bool animated);
    // Alpha 0 over kFadeDuration when animated, at once otherwise; either way the view leaves its
    // superview kRemovalDelay after this call (the pending removal keeps it alive until then).
    void hide(bool animated);
    bool isRemovalPending() const { return removalTask_ != 0; }

protected:
    // Hides every direct subview of `view` that is a T (or derives from it), always animated.
    template <typename T>
    static void hideAllIn(ui::View& view) {
        for (const auto& sub : view.subviewsOfType<T>()) sub->hide(true);
    }

private:
    foundation::RunLoop::TaskId removalTask_ = 0;
};
