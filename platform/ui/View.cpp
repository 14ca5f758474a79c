/*
 * Keeps the view tree and the geometry, hit testing and coordinate conversion that rest on it.
 * Additions and moves by index go through insertAt, departures through detachFromSuperview, and
 * the frame setters through setFrame, so the hooks and layout marks sit in those few places.
 * Changes here only mark views for layout; they don't run a pass. Points travel between views by
 * way of the root: toRoot climbs the superview chain and fromRoot comes back down another.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/ClassName.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewDump.h"

namespace ui {

// --- Touch ---

Point Touch::locationInView(const View* v) const { return v ? v->convertPointFrom(location, nullptr) : location; }

// The stored point is already in root coordinates, so the null source view leaves only the way
// down to v to compute.
Point Touch::previousLocationInView(const View* v) const {
    return v ? v->convertPointFrom(previousLocation, nullptr) : previousLocation;
}

// --- Construction ---

View::View() = default;

View::View(const Rect& frame) : frame_(frame) {}

// Subviews and recognizers are shared and may outlive this view, so their plain back pointers are
// cleared. End tasks still waiting on the run loop are cancelled; an id of 0 means there is none.
View::~View() {
    for (auto& a : animations_)
        if (a.endTask) foundation::RunLoop::main().cancel(a.endTask);
    for (auto& sub : subviews_) sub->superview_ = nullptr;
    for (auto& gr : recognizers_) gr->view_ = nullptr;
}

// --- Geometry ---

void View::setFrame(const Rect& frame) {
    if (frame == frame_) return;
    const Size old = frame_.size();
    frame_ = frame;
    // A pure move skips this, since only a new size matters to what is inside.
    if (!(old == frame.size())) sizeDidChange(old);
    // Siblings may be pinned to this view, so the superview has to place them again. While it is
    // resolving pins it sets frames itself, and marking it then would ask for another pass each
    // time.
    if (superview_ && superview_->hasPinnedSubviews_ && !superview_->resolvingPins_) superview_->setNeedsLayout();
}

void View::setBounds(const Rect& bounds) {
    const Point oldOrigin = boundsOrigin_;
    if (!(bounds.size() == frame_.size())) {
        // The resize keeps the centre, not the corner: frame (10, 10, 100, 50) given bounds of 60
        // x 30 has its centre at (60, 35) and becomes (30, 20, 60, 30).
        const Point c = center();
        setFrame({c.x - bounds.width / 2, c.y - bounds.height / 2, bounds.width, bounds.height});
    }
    if (!(bounds.origin() == oldOrigin)) {
        // Stored before the hook runs, so a subclass reads the new origin from bounds() and gets
        // the old one as the argument.
        boundsOrigin_ = bounds.origin();
        setNeedsLayout();
        boundsOriginDidChange(oldOrigin);
    }
}

void View::setTransformScale(double sx, double sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

Rect View::transformedFrame() const {
    const Point c = center();
    // A negative scale mirrors but still covers the same extent: -2 on a width of 50 gives 100.
    const double w = frame_.width * std::fabs(scaleX_);
    const double h = frame_.height * std::fabs(scaleY_);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void View::setCenter(Point c) {
    setFrame({c.x - frame_.width / 2, c.y - frame_.height / 2, frame_.width, frame_.height});
}

// These setters all end in the virtual setFrame, so a subclass that overrides it sees each of
// them.
void View::setLeft(double x) { setFrame({x, frame_.y, frame_.width, frame_.height}); }
void View::setTop(double y) { setFrame({frame_.x, y, frame_.width, frame_.height}); }
void View::setRight(double right) { setFrame({right - frame_.width, frame_.y, frame_.width, frame_.height}); }
void View::setBottom(double bottom) { setFrame({frame_.x, bottom - frame_.height, frame_.width, frame_.height}); }
void View::setWidth(double width) { setFrame({frame_.x, frame_.y, width, frame_.height}); }
void View::setHeight(double height) { setFrame({frame_.x, frame_.y, frame_.width, height}); }
void View::setPosx(float x) { setLeft(static_cast<double>(x)); }
void View::setPosy(float y) { setTop(static_cast<double>(y)); }

// --- Hierarchy ---

std::size_t View::indexOf(const View& view) const {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == &view) return i;
    // The size stands for "not found"; callers test for it or use it as the top position.
    return subviews_.size();
}

void View::addSubview(const ViewPtr& view) { insertAt(view, subviews_.size()); }

void View::insertSubview(const ViewPtr& view, std::size_t index) { insertAt(view, index); }

void View::insertSubviewAbove(const ViewPtr& view, const View& sibling) {
    const std::size_t i = indexOf(sibling);
    // In [V, A, S], moving V above S passes 2: once V is out the list is [A, S], and place 2 is
    // just after S. An unknown sibling puts the view on top.
    if (view && view->superview_ == this && indexOf(*view) < i) {
        insertAt(view, i);  // the sibling moves down one place when the view leaves
        return;
    }
    insertAt(view, i < subviews_.size() ? i + 1 : subviews_.size());
}

void View::insertSubviewBelow(const ViewPtr& view, const View& sibling) {
    std::size_t i = indexOf(sibling);
    // In [V, A, S] the sibling's place 2 becomes 1, because V's own removal shifts S down; the
    // result is [A, V, S].
    if (view && view->superview_ == this && indexOf(*view) < i) --i;
    insertAt(view, std::min(i, subviews_.size()));
}

// The index counts places after the view has left its old one, and one past the end means the top.
// Null, the view itself and its ancestors are refused without a sign to the caller.
void View::insertAt(const ViewPtr& view, std::size_t index) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!view || view.get() == this || isDescendantOf(*view)) return;  // no cycles
    if (view->superview_ == this) {
        const std::size_t cur = indexOf(*view);
        // The argument may refer to the very slot in subviews_ that is erased next, so a copy must
        // hold the view. A reorder within one parent runs no hooks.
        ViewPtr keep = view;
        subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(cur));
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
        setNeedsLayout();
        return;
    }
    ViewPtr keep = view;
    // Both windows are read before anything moves, because window() climbs the superview links
    // that change below. The "will" hooks then run on the old tree and the "did" hooks on the new
    // one.
    View* oldWindow = view->window();
    View* newWindow = window();
    const bool windowChanges = oldWindow != newWindow;
    view->willMoveToSuperview(this);
    if (windowChanges) view->propagateWindow(oldWindow, newWindow, true);
    // With false the view isn't told of the moment without a parent; didMoveToSuperview runs once,
    // when the new link is in place.
    view->detachFromSuperview(false);
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
    view->superview_ = this;
    // Pins may have been made before the view had this parent; without the flag, setFrame on a
    // subview would not mark it for layout.
    if (!view->pins_.empty()) hasPinnedSubviews_ = true;
    view->didMoveToSuperview();
    if (windowChanges) view->propagateWindow(oldWindow, newWindow, false);
    didAddSubview(*view);
    setNeedsLayout();
    // Marks set before the view joined could not reach this parent, and a top-down pass needs them
    // to find the way to it.
    if (view->needsLayout_ || view->descendantNeedsLayout_) descendantNeedsLayout_ = true;
}

void View::detachFromSuperview(bool notify) {
    View* parent = superview_;
    if (!parent) return;
    // The parent hears of it while the view is still in its list; the index is looked up
    // afterwards, as the hook may change that list.
    parent->willRemoveSubview(*this);
    const std::size_t i = parent->indexOf(*this);
    ViewPtr keep;  // the parent's reference may be the last one; let the caller's go first
    if (i < parent->subviews_.size()) {
        keep = std::move(parent->subviews_[i]);
        parent->subviews_.erase(parent->subviews_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    superview_ = nullptr;
    parent->setNeedsLayout();
    if (notify) didMoveToSuperview();
}

void View::removeFromSuperview() {
    VELLORA_CHECK_MAIN_THREAD();
    if (!superview_) return;
    // The parent may hold the last reference, and the view has to live until its own closing hooks
    // have run. The lock gives null for a view not owned by a shared_ptr.
    ViewPtr keep = weak_from_this().lock();
    View* oldWindow = window();
    willMoveToSuperview(nullptr);
    // The old window is passed on in both calls because window() finds none after the detach.
    // Outside a window these hooks are skipped.
    if (oldWindow) propagateWindow(oldWindow, nullptr, true);
    detachFromSuperview(true);
    if (oldWindow) propagateWindow(oldWindow, nullptr, false);
}

// The last subview is the front-most. Unlike insertAt, this neither marks for layout nor runs
// hooks, so it can be used during a layout pass.
void View::bringSubviewToFront(const View& view) {
    const std::size_t i = indexOf(view);
    if (i >= subviews_.size() || i + 1 == subviews_.size()) return;
    ViewPtr keep = subviews_[i];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(i));
    subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View& view) {
    const std::size_t i = indexOf(view);
    if (i >= subviews_.size() || i == 0) return;
    ViewPtr keep = subviews_[i];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(i));
    subviews_.insert(subviews_.begin(), std::move(keep));
}

bool View::isDescendantOf(const View& view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == &view) return true;
    return false;
}

View* View::viewWithTag(std::int64_t tag) {
    // Views start with tag 0, so a search for 0 finds the first one left untagged, often this view
    // itself.
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

View* View::window() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->isWindow()) return const_cast<View*>(v);
    return nullptr;
}

View* View::rootView() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return const_cast<View*>(v);
}

void View::propagateWindow(View* oldWindow, View* newWindow, bool will) {
    (void)oldWindow;
    if (will) {
        willMoveToWindow(newWindow);
    } else {
        didMoveToWindow();
        // A view marked while outside a window still waits to be drawn; entering one is the moment
        // to queue it.
        if (newWindow && needsDisplay_) queueDisplay();
    }
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        // Hooks may add or remove subviews, so the walk goes by index, reads the size anew and
        // holds the current view itself.
        ViewPtr sub = subviews_[i];
        sub->propagateWindow(oldWindow, newWindow, will);
    }
}

// --- Appearance ---

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setAlpha(double alpha) { alpha_ = std::clamp(alpha, 0.0, 1.0); }

// The nearest view with a tint of its own decides, starting here; system blue is used when the
// whole chain has none.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::systemBlue();
}

bool View::isVisibleInTree() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ <= 0.01) return false;
    return true;
}

// --- Events ---

namespace {

// cos and sin of a rotation, exact for quarter turns.
std::pair<double, double> turn(double radians) {
    double c = std::cos(radians);
    double s = std::sin(radians);
    // cos of a quarter turn comes out near 6e-17 rather than 0, and that trace would shift
    // converted points slightly.
    if (std::fabs(c) < 1e-12) c = 0;
    if (std::fabs(s) < 1e-12) s = 0;
    return {c, s};
}

// A point of `v`'s superview in `v`'s own coordinates: the rotation about the centre undone.
Point intoView(const View& v, Point p) {
    const Rect f = v.frame();
    const Rect b = v.bounds();
    // Works from the centre, then moves to the bounds origin; the scale plays no part. Frame (100,
    // 100, 40, 20) turned a quarter: the point (120, 130) is (0, 20) from the centre, turns back
    // to (20, 0) and gives (40, 10), the middle of the right edge.
    double dx = p.x - f.midX();
    double dy = p.y - f.midY();
    if (v.transformRotation() != 0) {
        const auto [c, s] = turn(v.transformRotation());
        // Held apart because the next line still needs the old dx.
        const double x = c * dx + s * dy;
        dy = -s * dx + c * dy;
        dx = x;
    }
    return {dx + f.width / 2 + b.x, dy + f.height / 2 + b.y};
}

// A point of `v` in its superview's coordinates.
Point outOfView(const View& v, Point p) {
    const Rect f = v.frame();
    const Rect b = v.bounds();
    // Mirrors intoView step by step with the opposite rotation; a change to one has to be made in
    // the other, or points no longer survive the round trip.
    double dx = p.x - b.x - f.width / 2;
    double dy = p.y - b.y - f.height / 2;
    if (v.transformRotation() != 0) {
        const auto [c, s] = turn(v.transformRotation());
        const double x = c * dx - s * dy;
        dy = s * dx + c * dy;
        dx = x;
    }
    return {dx + f.midX(), dy + f.midY()};
}

Point toRoot(const View* v, Point p) {
    // Stops below the root, whose own frame and rotation are not applied: root coordinates are the
    // root's own.
    for (; v && v->superview(); v = v->superview()) p = outOfView(*v, p);
    return p;
}

Point fromRoot(const View* v, Point p) {
    std::vector<const View*> chain;
    for (; v && v->superview(); v = v->superview()) chain.push_back(v);
    // The chain was gathered from the inside out, but each step needs a point in its superview's
    // coordinates, so it is walked outermost first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = intoView(**it, p);
    return p;
}

// The smallest rectangle holding the four corners of `rect` as `convert` maps them.
template <class Convert>
Rect mapRect(const Rect& rect, Convert convert) {
    const Point corners[] = {convert(rect.origin()), convert({rect.maxX(), rect.y}), convert({rect.x, rect.maxY()}),
                             convert({rect.maxX(), rect.maxY()})};
    // After a rotation any corner can be the leftmost or topmost, so all four are compared. A 40 x
    // 20 rectangle turned a quarter comes back as 20 x 40.
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

View* View::hitTest(Point point) {
    if (!userInteractionEnabled_ || hidden_ || alpha_ <= 0.01) return nullptr;
    // Tested before the subviews, so a part of a subview that sticks out of this view's bounds
    // gets no touches.
    if (!pointInside(point)) return nullptr;
    // Later subviews lie in front, hence the reverse walk. A subview that declines lets the search
    // go on to the siblings behind it, and this view answers when none accepts.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& sub = **it;
        if (View* hit = sub.hitTest(intoView(sub, point))) return hit;
    }
    return this;
}

bool View::pointInside(Point point) const { return bounds().contains(point); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (recognizer->view_ && recognizer->view_ != this) recognizer->view_->removeGestureRecognizer(*recognizer);
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->view_ = this;
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    for (auto it = recognizers_.begin(); it != recognizers_.end(); ++it) {
        // The back pointer is cleared before the erase, which may drop the last reference; the
        // return follows because the erase ends the iterator's use.
        if (it->get() == &recognizer) {
            (*it)->view_ = nullptr;
            recognizers_.erase(it);
            return;
        }
    }
}

Responder* View::nextResponder() const {
    // With neither an override nor a superview the result is null, which ends the responder chain.
    return nextResponderOverride_ ? nextResponderOverride_ : static_cast<Responder*>(superview_);
}

// --- Coordinates ---

Point View::convertPointTo(Point point, const View* view) const {
    // Both views should share a root: each chain stops at its own, and across two trees the
    // numbers have no common meaning.
    const Point root = toRoot(this, point);
    return view ? fromRoot(view, root) : root;
}

Point View::convertPointFrom(Point point, const View* view) const {
    const Point root = view ? toRoot(view, point) : point;
    return fromRoot(this, root);
}

Rect View::convertRectTo(const Rect& rect, const View* view) const {
    return mapRect(rect, [&](Point p) { return convertPointTo(p, view); });
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
    return mapRect(rect, [&](Point p) { return convertPointFrom(p, view); });
}

// --- Description ---

std::string View::className() const {
    // Names are cached by the dynamic type, so a subclass gets its own entry and the name is
    // worked out once for each.
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index key(typeid(*this));
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    return names.emplace(key, foundation::className(typeid(*this))).first->second;
}

void View::describe(std::string& out) const {
    // Values at their defaults are left out, so a plain view adds nothing. Interaction turned off
    // is written only when there are recognizers it would silence.
    if (tag_ != 0) out += " tag=" + std::to_string(tag_);
    if (hidden_) out += " hidden";
    if (alpha_ != 1) out += " alpha=" + dump::number(alpha_);
    if (backgroundColor_) out += " bg=" + backgroundColor_->toString();
    if (cornerRadius_ != 0) out += " radius=" + dump::number(cornerRadius_);
    if (borderWidth_ != 0) out += " border=" + dump::number(borderWidth_) + borderColor_.toString();
    if (!userInteractionEnabled_ && !recognizers_.empty()) out += " no-interaction";
    if (!recognizers_.empty()) out += " gestures=" + std::to_string(recognizers_.size());
    if (scaleX_ != 1 || scaleY_ != 1) out += " scale=" + dump::number(scaleX_) + "x" + dump::number(scaleY_);
    if (!animations_.empty()) {
        out += " animations=";
        for (std::size_t i = 0; i < animations_.size(); ++i) out += (i ? "," : "") + animations_[i].key;
    }
}

}  // namespace ui
