/*
 * Turns pans, pinches and direct calls into changes of the bounds origin, which serves as the
 * content offset, and reports them to the delegate and then the observers. A pan runs through
 * beginDragging, dragBy and endDragging; a timed move is one run loop task whose nonzero id marks
 * the motion as under way. Offsets are written through setOffsetNow. Corrections that fall due
 * during a motion wait in keepWhenAtRest_ until cameToRest() finds the view at rest.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ViewDump.h"

namespace ui {

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& g) {
        auto* sv = dynamic_cast<ScrollView*>(g.view());
        if (!sv) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        const Point t = pan.translationInView();
        switch (g.state()) {
        case GestureRecognizer::State::Began:
            sv->beginDragging();
            // Began falls through to Changed, so the translation gathered before the pan was
            // recognized is applied too, counted from zero.
            sv->panApplied_ = {};
            [[fallthrough]];
        case GestureRecognizer::State::Changed:
            // The translation is a running total, so only the part not yet applied moves the
            // offset: totals of 10 and then 25 move it by 10 and then 15.
            sv->dragBy(t - sv->panApplied_);
            sv->panApplied_ = t;
            break;
        case GestureRecognizer::State::Ended:
            sv->dragBy(t - sv->panApplied_);
            sv->panApplied_ = t;
            sv->endDragging(pan.velocityInView());
            break;
        // With zero velocity the view does not travel on, but it still settles on a page or back
        // inside the content.
        case GestureRecognizer::State::Cancelled: sv->endDragging({}); break;
        default: break;
        }
    });
    pan_->shouldBegin = [](GestureRecognizer& g) {
        auto* sv = dynamic_cast<ScrollView*>(g.view());
        if (!sv) return false;
        const Point t = static_cast<PanGestureRecognizer&>(g).translationInView();
        const bool h = sv->canScrollHorizontally();
        const bool v = sv->canScrollVertically();
        if (h && v) return true;
        // With one scrollable axis the pan must run mainly along it; a tie counts as along it. A
        // view that scrolls only vertically refuses a translation of (8, 5).
        if (h) return std::fabs(t.x) >= std::fabs(t.y);
        if (v) return std::fabs(t.y) >= std::fabs(t.x);
        return false;
    };
    addGestureRecognizer(pan_);

    pinch_ = std::make_shared<PinchGestureRecognizer>([](GestureRecognizer& g) {
        auto* sv = dynamic_cast<ScrollView*>(g.view());
        if (!sv) return;
        // Delegate calls below may drop the last owner of the view; this keeps it alive until the
        // callback returns.
        auto keep = sv->weak_from_this().lock();
        auto& pinch = static_cast<PinchGestureRecognizer&>(g);
        switch (g.state()) {
        case GestureRecognizer::State::Began: {
            // The pinch scale is applied to the zoom at the start, not to the current one, so
            // steps do not compound: starting at 2, a pinch of 1.5 gives 3 before clamping.
            sv->zoomAtPinch_ = sv->zoom_;
            sv->zooming_ = true;
            ViewPtr view = sv->zoomView();
            sv->tell([&](ScrollViewDelegate& d) { d.scrollViewWillBeginZooming(*sv, view.get()); });
            [[fallthrough]];
        }
        case GestureRecognizer::State::Changed: sv->setZoomScale(sv->zoomAtPinch_ * pinch.scale()); break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            // Must come before cameToRest(), which does nothing while zooming_ is set.
            sv->zooming_ = false;
            sv->cameToRest();
            ViewPtr view = sv->zoomView();
            // Copied so that every listener hears the same final scale, even if one of them
            // changes the zoom.
            const double scale = sv->zoom_;
            sv->tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndZooming(*sv, view.get(), scale); });
            break;
        }
        default: break;
        }
    });
    pinch_->shouldBegin = [](GestureRecognizer& g) {
        auto* sv = dynamic_cast<ScrollView*>(g.view());
        // Minimum and maximum both start at 1, so no pinch begins until a range is set and the
        // delegate names a view.
        return sv && sv->maxZoom_ > sv->minZoom_ && sv->zoomView() != nullptr;
    };
    addGestureRecognizer(pinch_);
}

ViewPtr ScrollView::zoomView() {
    ScrollViewDelegate* d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setZoomScale(double scale, bool /*animated*/) {
    ViewPtr view = zoomView();
    // The range test also guarantees the ordered limits std::clamp needs; NaN is refused because
    // clamping would let it through.
    if (!view || !(maxZoom_ > minZoom_) || std::isnan(scale)) return;
    scale = std::clamp(scale, minZoom_, maxZoom_);
    auto keep = weak_from_this().lock();
    zoom_ = scale;
    view->setTransformScale(scale, scale);
    // The scaled frame starts at the content's origin.
    const Size size = view->bounds().size();
    // The centre is half the scaled size: a 100 by 80 view at scale 2 is centred on (100, 80) and
    // covers 200 by 160 from the origin.
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    setContentSize({size.width * scale, size.height * scale});
    // During a pinch the correction inside setContentSize is put off, so the offset is clamped
    // here directly.
    setContentOffset(clamped(contentOffset()));
    tell([&](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Point now = contentOffset();
    // Works out one axis. With offset 100 and view length 200, a rect from 280 to 330 ends past
    // 300, so the offset becomes 130; a rect already in view leaves it alone.
    auto axis = [](double offset, double viewLength, double start, double length) {
        if (length >= viewLength || start < offset) return start;
        if (start + length > offset + viewLength) return start + length - viewLength;
        return offset;
    };
    const Point target{axis(now.x, width(), rect.x, rect.width), axis(now.y, height(), rect.y, rect.height)};
    const Point lo = minContentOffset();
    const Point hi = maxContentOffset();
    setContentOffset({std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)}, animated);
}

ScrollView::~ScrollView() { stopMotion(); }

// A null or already registered observer is ignored, so none is called twice for one event.
void ScrollView::addScrollObserver(ScrollViewDelegate* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void ScrollView::removeScrollObserver(ScrollViewDelegate* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Walks a copy of the list, since a call may add or remove observers. Membership is checked again
// before each call: one removed meanwhile is skipped, one added during the walk waits for the next
// event.
template <typename F>
void ScrollView::tell(F call) {
    if (auto* d = delegate()) call(*d);
    if (observers_.empty()) return;
    auto list = observers_;
    for (ScrollViewDelegate* o : list)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) call(*o);
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
    keepOffsetWithinContent();
}

void ScrollView::setFrame(const Rect& frame) {
    // Read before the base class changes it; moving the frame without resizing it leaves the
    // offset alone.
    const Size old = bounds().size();
    View::setFrame(frame);
    if (!(old == frame.size())) keepOffsetWithinContent();
}

void ScrollView::setBarInsets(const EdgeInsets& insets) {
    if (insets == barInsets_) return;
    // Only the difference is added, which preserves the inset set by others: a top inset of 30
    // that includes a bar of 20 becomes 60 when the bar grows to 50.
    contentInset_.top += insets.top - barInsets_.top;
    contentInset_.left += insets.left - barInsets_.left;
    contentInset_.bottom += insets.bottom - barInsets_.bottom;
    contentInset_.right += insets.right - barInsets_.right;
    barInsets_ = insets;
    keepOffsetWithinContent();
}

void ScrollView::keepOffsetWithinContent() {
    if (Keyboard& keyboard = Keyboard::shared(); keyboard.isMoving()) {
        // This asks for a second look after the move and does not replace the check below, which
        // still runs now. The weak pointer lets the view go in the meantime.
        keyboard.afterMove([weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->keepOffsetWithinContent();
        });
    }
    if (!isAtRest()) {
        keepWhenAtRest_ = true;
        return;
    }
    // Cleared before the offset is written, because the scroll callbacks may start a motion and
    // raise the flag again.
    keepWhenAtRest_ = false;
    const Point now = contentOffset();
    const Point kept = clamped(now);
    if (!(kept == now)) setOffsetNow(kept);
}

void ScrollView::cameToRest() {
    if (keepWhenAtRest_ && isAtRest()) keepOffsetWithinContent();
}

Point ScrollView::minContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maxContentOffset() const {
    const Point lo = minContentOffset();
    // Never less than the minimum, so the range cannot invert when the content is short: height
    // 100 in a 400 high view with a top inset of 20 gives max(-20, -300) = -20.
    return {std::max(lo.x, contentSize_.width + contentInset_.right - width()),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - height())};
}

Point ScrollView::clamped(Point p) const {
    const Point lo = minContentOffset();
    const Point hi = maxContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const {
    // Insets count as content: 380 wide plus 30 of insets scrolls in a 400 wide view. An exact fit
    // does not, unless the view always bounces.
    return scrollEnabled_ && (bounceH_ || contentSize_.width + contentInset_.left + contentInset_.right > width());
}

bool ScrollView::canScrollVertically() const {
    return scrollEnabled_ && (bounceV_ || contentSize_.height + contentInset_.top + contentInset_.bottom > height());
}

// Cancelled tasks never run, so their closing delegate calls are not made. Zeroing the ids is what
// makes the view count as no longer moving.
void ScrollView::stopMotion() {
    auto& loop = foundation::RunLoop::main();
    if (animationTask_) loop.cancel(animationTask_);
    if (decelerationTask_) loop.cancel(decelerationTask_);
    animationTask_ = 0;
    decelerationTask_ = 0;
}

void ScrollView::setOffsetNow(Point offset) { setBounds({offset, frame().size()}); }

void ScrollView::setContentOffset(Point offset, bool animated) {
    // A new offset replaces any pending one, even when it equals the current offset or is set
    // without animation.
    stopMotion();
    if (!animated) {
        setOffsetNow(offset);
        return;
    }
    if (offset == contentOffset()) return;
    std::weak_ptr<View> weak = weak_from_this();
    // The confined area in force now is remembered and entered again when the task fires, if it
    // still exists. The raw this is used only after the weak pointer has locked.
    animationTask_ = foundation::RunLoop::main().schedule(
        kScrollAnimationDuration, [this, weak, offset, confinedTo = ConfinedChange::current()] {
            auto keep = weak.lock();
            if (!keep) return;
            const auto area = confinedTo.lock();
            std::optional<ConfinedChange> confined;
            if (area) confined.emplace(area);
            // Cleared first, so that cameToRest() and the listeners see the animation as over.
            animationTask_ = 0;
            setOffsetNow(offset);
            cameToRest();
            tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); });
        });
}

void ScrollView::boundsOriginDidChange(Point) {
    auto keep = weak_from_this().lock();
    tell([&](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

void ScrollView::beginDragging() {
    // dragging_ then stays false, which turns the dragBy and endDragging calls that follow into
    // no-ops.
    if (!scrollEnabled_) return;
    stopMotion();
    dragging_ = true;
    tell([&](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
}

void ScrollView::dragBy(Point delta) {
    if (!dragging_) return;
    Point o = contentOffset();
    if (canScrollHorizontally()) o.x -= delta.x;
    if (canScrollVertically()) o.y -= delta.y;
    // With bounces the offset may pass the limits during the drag; endDragging aims it back
    // inside.
    if (!bounces_) o = clamped(o);
    if (!(o == contentOffset())) setOffsetNow(o);
}

void ScrollView::endDragging(Point velocity) {
    if (!dragging_) return;
    dragging_ = false;
    const Point now = contentOffset();
    Point target = now;
    if (paging_) {
        // Rounds to the nearest page whatever the velocity: offset 500 at width 320 is 1.56 pages,
        // so the target is 640.
        if (width() > 0) target.x = std::round(now.x / width()) * width();
        if (height() > 0) target.y = std::round(now.y / height()) * height();
    } else {
        // The content follows the finger, so the offset moves against the velocity: -1000 points
        // per second adds 300 to the offset.
        if (canScrollHorizontally()) target.x -= velocity.x * kDecelerationTime;
        if (canScrollVertically()) target.y -= velocity.y * kDecelerationTime;
    }
    target = clamped(target);
    auto keep = weak_from_this().lock();
    // The delegate and observers get the target by reference after clamping, so the comparison
    // below must follow this call to see their changes.
    tell([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, velocity, target); });
    const bool decelerate = !(target == now);
    tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
    if (!decelerate) {
        cameToRest();
        return;
    }
    tell([&](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    std::weak_ptr<View> weak = weak_from_this();
    decelerationTask_ = foundation::RunLoop::main().schedule(
        kScrollAnimationDuration, [this, weak, target, confinedTo = ConfinedChange::current()] {
            auto alive = weak.lock();
            if (!alive) return;
            const auto area = confinedTo.lock();
            std::optional<ConfinedChange> confined;
            if (area) confined.emplace(area);
            // Cleared before the offset is set, so that the correction below finds the view at
            // rest.
            decelerationTask_ = 0;
            setOffsetNow(target);
            // The target was aimed before the delegates answered the drag's end, which may have
            // changed the insets since (a refresh begun and ended at once).
            keepWhenAtRest_ = true;
            cameToRest();
            tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
        });
}

void ScrollView::describe(std::string& out) const {
    View::describe(out);
    out += " content=" + dump::number(contentSize_.width) + "x" + dump::number(contentSize_.height);
    const Point o = contentOffset();
    // Offset and paging are written only when they differ from their defaults.
    if (!(o == Point{})) out += " offset=" + dump::number(o.x) + "," + dump::number(o.y);
    if (paging_) out += " paging";
}

}  // namespace ui
