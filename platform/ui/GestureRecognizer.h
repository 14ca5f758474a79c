#pragma once
// Gesture recognizers attached to views. A touch that begins in a view is seen by the recognizers
// of that view and of its ancestors (nearest first) before the view itself; the first to
// recognize wins, the others fail, and the view's touch is cancelled (cancelsTouchesInView).
// Actions run when the state becomes Began, Changed, Ended or Cancelled (continuous gestures) or
// Recognized (discrete gestures); the recognizer returns to Possible when the touch is over.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Touch.h"

namespace ui {

class View;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addAction(Action action);
    State state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    // Asked when the recognizer would leave Possible; false makes it fail (a delegate's say).
    std::function<bool(GestureRecognizer&)> shouldBegin;

    // The touch's location in `view`'s coordinates (root coordinates for a null view).
    Point locationInView(const View* view) const;
    virtual bool isContinuous() const { return false; }

    // --- Driven by the touch dispatcher (Finger) ---
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Back to Possible, forgetting the touch.
    virtual void reset();
    // Fails a recognizer that is still Possible (another one won), without running actions.
    void fail();

protected:
    // Moves to `state`; leaving Possible asks shouldBegin first. Runs the actions as described above.
    void setState(State state);
    Point startLocation() const { return start_; }  // root coordinates
    // Where a gesture driven without touches (a pinch) happens, in root coordinates.
    void setTouchLocation(Point rootPoint);
    Point currentLocation() const { return touch_.location; }

private:
    friend class View;
    friend class Finger;
    View* view_ = nullptr;
    std::vector<Action> actions_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    Touch touch_;
    Point start_;
    std::function<void(GestureRecognizer&)> stateObserver_;  // the dispatcher's hook
};

}  // namespace ui
