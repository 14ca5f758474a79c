#pragma once
// Pins: a small stand-in for a constraint library. A pin fixes one anchor of a view (an edge, the
// size or the centre on one axis) to an anchor of its superview or of another view, or to a
// constant:   anchor = target's anchor × multiplier + constant,   in the superview's coordinates
// (the superview's own anchors count from 0: left 0, right = its width). A pin on an anchor
// replaces the view's earlier pin on that anchor.
//
// The superview's layout pass places its pinned subviews in subview order (a sibling used as a
// target is placed first). Per axis: the size is far − near edge when both edges are pinned, else
// the pinned size, else the intrinsic size, else the current size; the position comes from the
// near edge, else the far edge, else the centre, else stays. A vertical intrinsic size follows
// the width just found (wrapped text). There is no solver: conflicting pins are not reported.
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class Anchor { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };

struct Pin {
    Anchor anchor = Anchor::Left;
    std::weak_ptr<const View> target;  // empty with `toConstant`
    // The target when it was not yet owned by a shared_ptr (a view pinning its subviews to itself
    // in its constructor): found again among the superview, its ancestors and its subviews.
    const View* unownedTarget = nullptr;
    bool toConstant = false;
    Anchor targetAnchor = Anchor::Left;
    double multiplier = 1;
    double constant = 0;
};

class PinBuilder {
public:
    explicit PinBuilder(View& view) : view_(view) {}

    // anchor = target.targetAnchor × multiplier + constant.
    PinBuilder& set(Anchor anchor, const View& target, Anchor targetAnchor, double constant = 0, double multiplier = 1);
    // anchor = constant (a size, or a position in the superview).
    PinBuilder& set(Anchor anchor, double constant);

    // Edges to the same edge of `to`, insets counted inwards.
    PinBuilder& left(const View& to, double inset = 0);    // left = to.left + inset
    PinBuilder& right(const View& to, double inset = 0);   // right = to.right − inset
    PinBuilder& top(const View& to, double inset = 0);     // top = to.top + inset
    PinBuilder& bottom(const View& to, double inset = 0);  // bottom = to.bottom − inset
    PinBuilder& edges(const View& to, const EdgeInsets& insets = {});
    // Next to a sibling, `gap` points away from it.
    PinBuilder& below(const View& to, double gap = 0);    // top = to.bottom + gap
    PinBuilder& above(const View& to, double gap = 0);    // bottom = to.top − gap
    PinBuilder& rightOf(const View& to, double gap = 0);  // left = to.right + gap
    PinBuilder& leftOf(const View& to, double gap = 0);   // right = to.left − gap
    // Centres, offset by `offset`.
    PinBuilder& centerX(const View& to, double offset = 0);
    PinBuilder& centerY(const View& to, double offset = 0);
    PinBuilder& center(const View& to, Point offset = {});
    // Sizes.
    PinBuilder& width(double width);
    PinBuilder& height(double height);
    PinBuilder& size(Size size);
    PinBuilder& width(const View& to, double multiplier = 1, double constant = 0);
    PinBuilder& height(const View& to, double multiplier = 1, double constant = 0);

private:
    PinBuilder& add(Pin pin);
    View& view_;
};

}  // namespace ui
