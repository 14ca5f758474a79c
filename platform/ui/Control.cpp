/*
 * Keeps a control's actions and state flags, and turns touches into control events. touchesBegan
 * sets tracking_, and the other touch handlers do nothing without it. Each handler updates the
 * flags and the highlight, then calls its tracking hook, then sends events, so actions see the new
 * state. The flag setters call stateDidChange only on a real change.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

// Ids count up from 1 and are not reused after a removal, so a stale id removes nothing.
std::uint64_t Control::addAction(ControlEvent events, Action action) {
    const std::uint64_t id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(std::uint64_t id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](const Entry& e) { return e.id == id; }),
                   actions_.end());
}

// One shared bit is enough to drop the whole entry: an action added for TouchUpInside |
// ValueChanged is gone for both after removeActions(ValueChanged).
void Control::removeActions(ControlEvent events) {
    actions_.erase(
        std::remove_if(actions_.begin(), actions_.end(), [&](const Entry& e) { return intersects(e.events, events); }),
        actions_.end());
}

bool Control::hasActions(ControlEvent events) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Entry& e) { return intersects(e.events, events); });
}

void Control::sendActions(ControlEvent events) {
    auto keep = weak_from_this().lock();  // an action may remove the control from its superview
    // The matching actions are copied before the first one runs, because an action may add or
    // remove entries and so invalidate the iteration. One removed by an earlier action of the same
    // send therefore still runs. Empty functions are left out, as calling one would throw.
    std::vector<Action> run;
    for (const auto& e : actions_)
        if (intersects(e.events, events) && e.action) run.push_back(e.action);
    for (auto& action : run) action(*this);
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    // The flags combine: highlighted and selected together give 1 | 4 = 5, a state of its own for
    // lookups.
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
    if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
    if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

// Answering null here rules out the control's subviews too.
View* Control::hitTest(Point point) {
    if (!enabled_) return nullptr;
    return View::hitTest(point);
}

// Only tap recognizers are refused; other kinds, such as a pan, are let through.
bool Control::allowsAncestorRecognizer(const GestureRecognizer& recognizer) const {
    return dynamic_cast<const TapGestureRecognizer*>(&recognizer) == nullptr;
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    beginTracking(*touches.front());
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || !tracking_) return;
    const bool inside = pointInside(touches.front()->locationInView(this));
    const bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    continueTracking(*touches.front());
    // Crossing the bounds sends two events, the crossing first: a finger leaving gives
    // TouchDragExit, then TouchDragOutside.
    if (inside != was) sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty() || !tracking_) return;
    const bool inside = pointInside(touches.front()->locationInView(this));
    touchInside_ = inside;
    tracking_ = false;
    setHighlighted(false);
    endTracking(*touches.front());
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    // Cleared only after the actions have run, so that they can still read isTouchInside() for the
    // lift.
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTracking();
    sendActions(ControlEvent::TouchCancel);
}

void Control::describe(std::string& out) const {
    View::describe(out);
    if (!enabled_) out += " disabled";
    if (selected_) out += " selected";
    if (highlighted_) out += " highlighted";
}

}  // namespace ui
