// The layout and display passes of views: marks, the queue served at the end of a run-loop turn,
// autoresizing and sizing.
#include "platform/ui/View.h"

#include <algorithm>
#include <unordered_set>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/GraphicsContext.h"

namespace ui {

namespace {

// Views waiting for a layout or display pass, served by a run-loop turn observer.
struct Passes {
    std::vector<std::weak_ptr<View>> layout;
    std::vector<std::weak_ptr<View>> display;
    // The room of the last display pass's list, for the next (a view moved each turn allocates nothing).
    std::vector<std::weak_ptr<View>> displaySpare;
    std::uint64_t observer = 0;
    bool wakePosted = false;
    bool running = false;
};

Passes& passes() {
    static Passes p;
    return p;
}

void ensureScheduled() {
    auto& loop = foundation::RunLoop::main();
    auto& p = passes();
    if (!loop.hasTurnObserver(p.observer)) {  // first use, or the loop was reset
        p.observer = loop.addTurnObserver([] { View::runPendingPasses(); });
        p.wakePosted = false;
    }
    // Marks made by a turn's work are served by the observer at that turn's end; others need a
    // turn even when nothing else is queued.
    if (!p.wakePosted && !loop.inTurnWork()) {
        p.wakePosted = true;
        loop.post([] {
            Passes& p = passes();
            p.wakePosted = false;
            // Served already at the end of the turn that made the marks: this turn changes nothing.
            if (p.layout.empty() && p.display.empty()) {
                const ConfinedChange nothing(nullptr);
                return;
            }
            View::runPendingPasses();
        });
    }
}

// Queues the view unless it is queued already; a view still under construction is not queued
// (it is served through the tree it joins).
void queue(std::vector<std::weak_ptr<View>>& list, View& view, bool& queued) {
    if (queued) return;
    auto weak = view.weak_from_this();
    if (weak.expired()) return;
    queued = true;
    list.push_back(std::move(weak));
    ensureScheduled();
}

}  // namespace

void View::queueDisplay() { queue(passes().display, *this, displayQueued_); }

// --- Layout ---

void View::sizeDidChange(Size old) {
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    const Size now = frame_.size();
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        ViewPtr sub = subviews_[i];
        if (sub->autoresizingMask_ != AutoresizingNone) autoresize(*sub, old, now);
    }
}

void View::autoresize(View& sub, Size oldSize, Size newSize) {
    // The change of the superview's size is shared among the flexible parts of each axis, in
    // proportion to their current lengths (equally when those are all zero).
    auto axis = [](double& pos, double& len, double oldSpan, double newSpan, bool flexNear, bool flexLen,
                   bool flexFar) {
        const double delta = newSpan - oldSpan;
        const int count = int(flexNear) + int(flexLen) + int(flexFar);
        if (delta == 0 || count == 0) return;
        const double nearPart = pos;
        const double farPart = oldSpan - pos - len;
        const double sum = (flexNear ? nearPart : 0) + (flexLen ? len : 0) + (flexFar ? farPart : 0);
        auto share = [&](bool on, double part) {
            if (!on) return 0.0;
            return sum > 0 ? delta * part / sum : delta / count;
        };
        const double dNear = share(flexNear, nearPart);
        const double dLen = share(flexLen, len);
        pos += dNear;
        len = std::max(0.0, len + dLen);
    };
    const unsigned m = sub.autoresizingMask_;
    Rect f = sub.frame_;
    axis(f.x, f.width, oldSize.width, newSize.width, m & FlexibleLeftMargin, m & FlexibleWidth,
         m & FlexibleRightMargin);
    axis(f.y, f.height, oldSize.height, newSize.height, m & FlexibleTopMargin, m & FlexibleHeight,
         m & FlexibleBottomMargin);
    sub.setFrame(f);
}

void View::removePins() {
    if (pins_.empty()) return;
    pins_.clear();
    if (superview_) superview_->setNeedsLayout();
}

void View::pinsChanged() {
    if (!superview_) return;
    superview_->hasPinnedSubviews_ = true;
    superview_->setNeedsLayout();
}

void View::markAncestorsForLayout() {
    for (View* p = superview_; p && !p->descendantNeedsLayout_; p = p->superview_) p->descendantNeedsLayout_ = true;
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    markAncestorsForLayout();
    queue(passes().layout, *this, layoutQueued_);  // the pass starts from the view's root
}

void View::layoutIfNeeded() {
    if (!needsLayout_ && !descendantNeedsLayout_) return;
    ViewPtr keep = weak_from_this().lock();
    if (needsLayout_) {
        needsLayout_ = false;
        resolvePins();
        layoutSubviews();
    }
    descendantNeedsLayout_ = false;
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        ViewPtr sub = subviews_[i];
        sub->layoutIfNeeded();
    }
}

Size View::sizeThatFits(Size) const { return frame_.size(); }

void View::sizeToFit() {
    const Size s = sizeThatFits(frame_.size());
    setFrame({frame_.x, frame_.y, s.width, s.height});
}

double View::intrinsicHeightForWidth(double) const { return intrinsicContentSize().height; }

void View::invalidateIntrinsicContentSize() {
    if (superview_ && !pins_.empty()) superview_->setNeedsLayout();
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    if (window()) queueDisplay();
}

void View::displayIfNeeded() {
    if (!needsDisplay_) return;
    needsDisplay_ = false;
    GraphicsContext context;
    {
        GraphicsContext::Scope scope(context);
        draw(bounds());
    }
    if (context.strokes().empty())
        drawing_.reset();
    else
        drawing_ = std::make_shared<const std::vector<Stroke>>(context.strokes());
}

const std::vector<Stroke>& View::drawing() const {
    static const std::vector<Stroke> none;
    return drawing_ ? *drawing_ : none;
}

void View::runPendingPasses() {
    auto& p = passes();
    if (p.running) return;
    p.running = true;
    // Layout passes may mark further views; a bounded number of rounds stops a layout that never settles.
    for (int round = 0; round < 64 && !p.layout.empty(); ++round) {
        auto pending = std::move(p.layout);
        p.layout.clear();
        std::unordered_set<View*> roots;
        std::vector<ViewPtr> alive;  // keeps the roots alive through the pass
        std::vector<View*> order;
        for (auto& weak : pending) {
            if (auto v = weak.lock()) {
                v->layoutQueued_ = false;
                View* root = v->rootView();
                if (roots.insert(root).second) {
                    order.push_back(root);
                    if (auto strongRoot = root->weak_from_this().lock()) alive.push_back(std::move(strongRoot));
                }
            }
        }
        for (View* root : order) root->layoutIfNeeded();
    }
    std::vector<std::weak_ptr<View>> pending = std::move(p.displaySpare);
    pending.swap(p.display);
    for (auto& weak : pending) {
        auto v = weak.lock();
        if (!v) continue;
        v->displayQueued_ = false;
        if (v->needsDisplay_ && v->window()) v->displayIfNeeded();
    }
    pending.clear();
    p.displaySpare = std::move(pending);
    p.running = false;
}

}  // namespace ui
