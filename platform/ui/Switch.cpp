/*
 * Holds the control to its fixed size whatever frame is given, and flips it when a touch ends
 * inside; setOn is silent, so endTracking sends the event itself.
 */
#include "platform/ui/Switch.h"

namespace ui {

Switch::Switch(const Rect& frame) : Control(Rect{frame.x, frame.y, kSize.width, kSize.height}) {}

void Switch::setFrame(const Rect& frame) { Control::setFrame({frame.x, frame.y, kSize.width, kSize.height}); }

void Switch::setOn(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch& touch) {
    // Lifting outside leaves the state unchanged and sends nothing.
    if (!pointInside(touch.locationInView(this))) return;
    setOn(!on_);
    sendActions(ControlEvent::ValueChanged);
}

void Switch::describe(std::string& out) const {
    Control::describe(out);
    out += on_ ? " on" : " off";
}

}  // namespace ui
