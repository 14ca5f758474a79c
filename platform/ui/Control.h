#pragma once
// The base of buttons, switches, sliders and page controls: enabled, selected and highlighted
// states, and actions per control event. A control takes the touches that begin in it (they do not
// go on to the next responder), keeps its ancestors' tap recognizers out of them, and sends:
// TouchDown on touch down; TouchDragInside/Outside (and DragEnter/Exit on crossing its bounds) on
// moves; TouchUpInside or TouchUpOutside when the finger lifts inside or outside its bounds;
// TouchCancel when the touch is cancelled. A disabled control takes no touches: they go to what
// lies behind it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class ControlEvent : std::uint32_t {
    None = 0,
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x0FFFu,
    AllEvents = 0xFFFFFFFFu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool intersects(ControlEvent a, ControlEvent b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

// Bits of a control's state; per-state values are looked up by the whole state.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    using View::View;

    // Adds an action run for any of `events`; answers its id.
    std::uint64_t addAction(ControlEvent events, Action action);
    void removeAction(std::uint64_t id);
    // Removes every action registered for any of `events`.
    void removeActions(ControlEvent events);
    bool hasActions(ControlEvent events) const;
    // Runs, in the order added, each action registered for any of `events`.
    void sendActions(ControlEvent events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    View* hitTest(Point point) override;
    bool allowsAncestorRecognizer(const GestureRecognizer& recognizer) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void describe(std::string& out) const override;

protected:
    // Called after enabled, selected or highlighted changes.
    virtual void stateDidChange() {}
    // Tracking hooks, around the events the base class sends.
    virtual void beginTracking(const Touch& /*touch*/) {}
    virtual void continueTracking(const Touch& /*touch*/) {}
    virtual void endTracking(const Touch& /*touch*/) {}
    virtual void cancelTracking() {}

private:
    struct Entry {
        std::uint64_t id;
        ControlEvent events;
        Action action;
    };
    std::vector<Entry> actions_;
    std::uint64_t nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
