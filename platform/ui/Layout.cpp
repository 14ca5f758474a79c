/*
 * Stores pins on views and turns them into frames. The builder calls all end in add(), which keeps
 * one pin per anchor and tells the view through pinsChanged(). In a layout pass resolvePins() goes
 * through the pinned subviews, and frameFromPins() looks up each pin's target, reads its anchor
 * and combines the values into a rectangle. A pinned sibling used as a target is placed first by
 * recursion; pinEpoch_ marks the views done in this pass and pinBusy_ those in progress.
 * framePinsGive() runs the same computation but sets no frame.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/ui/View.h"

namespace ui {

// Replacing in place keeps at most one pin per anchor, so the last call for an anchor wins.
// pinsChanged() runs in both cases.
PinBuilder& PinBuilder::add(Pin pin) {
    auto& pins = view_.pins_;
    auto it = std::find_if(pins.begin(), pins.end(), [&](const Pin& p) { return p.anchor == pin.anchor; });
    if (it != pins.end())
        *it = std::move(pin);
    else
        pins.push_back(std::move(pin));
    view_.pinsChanged();
    return *this;
}

PinBuilder& PinBuilder::set(Anchor anchor, const View& target, Anchor targetAnchor, double constant,
                            double multiplier) {
    Pin p;
    p.anchor = anchor;
    p.target = target.weak_from_this();
    // weak_from_this() is empty while no shared_ptr owns the target. The raw address is kept then,
    // so that pinTarget() can find the view later; without it the pin would be skipped as having
    // no target.
    if (p.target.expired()) p.unownedTarget = &target;
    p.targetAnchor = targetAnchor;
    p.constant = constant;
    p.multiplier = multiplier;
    return add(std::move(p));
}

PinBuilder& PinBuilder::set(Anchor anchor, double constant) {
    Pin p;
    p.anchor = anchor;
    p.toConstant = true;
    p.constant = constant;
    return add(std::move(p));
}

PinBuilder& PinBuilder::left(const View& to, double inset) { return set(Anchor::Left, to, Anchor::Left, inset); }
// Coordinates grow rightwards and downwards, so the far edges negate the inset: in a superview 320
// wide, an inset of 16 puts the right edge at 304.
PinBuilder& PinBuilder::right(const View& to, double inset) { return set(Anchor::Right, to, Anchor::Right, -inset); }
PinBuilder& PinBuilder::top(const View& to, double inset) { return set(Anchor::Top, to, Anchor::Top, inset); }
PinBuilder& PinBuilder::bottom(const View& to, double inset) { return set(Anchor::Bottom, to, Anchor::Bottom, -inset); }

PinBuilder& PinBuilder::edges(const View& to, const EdgeInsets& insets) {
    return left(to, insets.left).right(to, insets.right).top(to, insets.top).bottom(to, insets.bottom);
}

PinBuilder& PinBuilder::below(const View& to, double gap) { return set(Anchor::Top, to, Anchor::Bottom, gap); }
PinBuilder& PinBuilder::above(const View& to, double gap) { return set(Anchor::Bottom, to, Anchor::Top, -gap); }
PinBuilder& PinBuilder::rightOf(const View& to, double gap) { return set(Anchor::Left, to, Anchor::Right, gap); }
PinBuilder& PinBuilder::leftOf(const View& to, double gap) { return set(Anchor::Right, to, Anchor::Left, -gap); }

PinBuilder& PinBuilder::centerX(const View& to, double offset) {
    return set(Anchor::CenterX, to, Anchor::CenterX, offset);
}
PinBuilder& PinBuilder::centerY(const View& to, double offset) {
    return set(Anchor::CenterY, to, Anchor::CenterY, offset);
}
PinBuilder& PinBuilder::center(const View& to, Point offset) { return centerX(to, offset.x).centerY(to, offset.y); }

PinBuilder& PinBuilder::width(double width) { return set(Anchor::Width, width); }
PinBuilder& PinBuilder::height(double height) { return set(Anchor::Height, height); }
PinBuilder& PinBuilder::size(Size size) { return width(size.width).height(size.height); }
// set() takes the constant before the multiplier, the reverse of the order here. With a target 200
// wide, multiplier 0.5 and constant -10 the width is 90.
PinBuilder& PinBuilder::width(const View& to, double multiplier, double constant) {
    return set(Anchor::Width, to, Anchor::Width, constant, multiplier);
}
PinBuilder& PinBuilder::height(const View& to, double multiplier, double constant) {
    return set(Anchor::Height, to, Anchor::Height, constant, multiplier);
}

namespace {

// `target`'s rectangle in `parent`'s coordinates (the parent itself counts from 0), or none when
// the two are in different trees.
std::optional<Rect> rectIn(const View& parent, const View& target) {
    // The parent's own frame() is in its superview's coordinates, so its origin must not leak into
    // the pins.
    if (&target == &parent) return Rect{0, 0, parent.width(), parent.height()};
    if (target.superview() == &parent) return target.frame();
    // Without a common root there is no conversion between the two; the caller then drops the pin.
    if (target.rootView() != parent.rootView()) return std::nullopt;
    return target.convertRectTo(target.bounds(), &parent);
}

double anchorOf(const Rect& r, Anchor a) {
    switch (a) {
    case Anchor::Left: return r.minX();
    case Anchor::Right: return r.maxX();
    case Anchor::Top: return r.minY();
    case Anchor::Bottom: return r.maxY();
    case Anchor::Width: return r.width;
    case Anchor::Height: return r.height;
    case Anchor::CenterX: return r.midX();
    case Anchor::CenterY: return r.midY();
    }
    return 0;
}

}  // namespace

// Called on the superview of the pinned view. `hold` keeps a weakly held target alive while the
// caller uses the result; null means the target is gone or not found.
const View* View::pinTarget(Pin& pin, std::shared_ptr<const View>& hold) const {
    if (!pin.unownedTarget) {
        hold = pin.target.lock();
        return hold.get();
    }
    // Alive while this view lays out: itself, its ancestors and its subviews.
    const View* found = nullptr;
    // unownedTarget is only compared, never dereferenced: the view returned comes from the tree
    // itself.
    for (const View* a = this; a && !found; a = a->superview_)
        if (a == pin.unownedTarget) found = a;
    for (std::size_t i = 0; i < subviews_.size() && !found; ++i)
        if (subviews_[i].get() == pin.unownedTarget) found = subviews_[i].get();
    // Once the view has an owner the pin switches to the weak pointer, and later calls skip the
    // search.
    if (found && !found->weak_from_this().expired()) {
        pin.target = found->weak_from_this();
        pin.unownedTarget = nullptr;
    }
    return found;
}

// Computes `v`'s frame in this view's coordinates. `placeFirst`, when given, is called on a pinned
// sibling before its frame is read.
Rect View::frameFromPins(View& v, const std::function<void(View&)>& placeFirst) {
    // One slot per Anchor, indexed by the enum's value, so a new anchor needs a larger array. An
    // empty slot means not pinned.
    std::optional<double> value[8];
    for (Pin& pin : v.pins_) {
        double result = pin.constant;
        if (!pin.toConstant) {
            std::shared_ptr<const View> hold;
            const View* target = pinTarget(pin, hold);
            // A dropped pin leaves its slot empty, and the axis falls back as if it had never been
            // set.
            if (!target) continue;
            View& t = const_cast<View&>(*target);
            // A view may be pinned to itself, such as its width to its height; it then reads its
            // current frame instead of recursing.
            if (placeFirst && t.superview_ == this && &t != &v && !t.pins_.empty()) placeFirst(t);
            auto r = rectIn(*this, t);
            if (!r) continue;
            result = anchorOf(*r, pin.targetAnchor) * pin.multiplier + pin.constant;
        }
        value[static_cast<int>(pin.anchor)] = result;
    }
    const auto& L = value[int(Anchor::Left)];
    const auto& R = value[int(Anchor::Right)];
    const auto& W = value[int(Anchor::Width)];
    const auto& CX = value[int(Anchor::CenterX)];
    const auto& T = value[int(Anchor::Top)];
    const auto& B = value[int(Anchor::Bottom)];
    const auto& H = value[int(Anchor::Height)];
    const auto& CY = value[int(Anchor::CenterY)];
    const Rect f = v.frame_;
    std::optional<Size> intrinsic;
    // Asks for the intrinsic size at most once, and only when an axis has no other size. A
    // negative component counts as none, and the current size is kept.
    auto natural = [&] {
        if (!intrinsic) intrinsic = v.intrinsicContentSize();
        return *intrinsic;
    };

    double w;
    if (L && R)
        w = *R - *L;
    else if (W)
        w = *W;
    else
        w = natural().width >= 0 ? natural().width : f.width;
    // Crossed edges, such as left 200 and right 150, give -50, which becomes zero width at x 200.
    w = std::max(0.0, w);
    // With the right edge at 310 and a width of 100, x is 210; with only a centre at 160 it is
    // 110.
    const double x = L ? *L : R ? *R - w : CX ? *CX - w / 2 : f.x;

    double h;
    if (T && B)
        h = *B - *T;
    else if (H)
        h = *H;
    else
        h = natural().height >= 0 ? v.intrinsicHeightForWidth(w) : f.height;
    h = std::max(0.0, h);
    const double y = T ? *T : B ? *B - h : CY ? *CY - h / 2 : f.y;
    return {x, y, w, h};
}

// The empty callback means that siblings are read where they stand now, so the answer can differ
// from a full pass while they are still unplaced.
std::optional<Rect> View::framePinsGive() {
    if (!superview_ || pins_.empty()) return std::nullopt;
    return superview_->frameFromPins(*this, {});
}

void View::resolvePins() {
    if (!hasPinnedSubviews_) return;
    // The counter is shared by all views, so a mark left by an earlier or nested pass doesn't
    // match this one.
    static unsigned epochCounter = 0;
    const unsigned epoch = ++epochCounter;
    resolvingPins_ = true;

    std::function<void(View&)> resolve = [&](View& v) {
        if (v.pinEpoch_ == epoch || v.pinBusy_) return;  // done, or a cycle: keep its frame
        v.pinBusy_ = true;
        // If A is pinned below B and comes first, reading A's pins places B, then A takes B's new
        // bottom edge. When the loop reaches B its epoch matches and it is left alone.
        v.setFrame(frameFromPins(v, resolve));
        v.pinBusy_ = false;
        v.pinEpoch_ = epoch;
    };

    // The index and the copied pointer keep the loop valid should setFrame() change the subview
    // list.
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        ViewPtr sub = subviews_[i];
        if (!sub->pins_.empty()) resolve(*sub);
    }
    resolvingPins_ = false;
}

}  // namespace ui
