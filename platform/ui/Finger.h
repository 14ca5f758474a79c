#pragma once
// Touch delivery and a simulated finger. A finger goes down at a point of a view; the touch goes
// to the hit-test view of that view's root (the window, or the top-most view standing for it).
// The recognizers of the hit view and of its ancestors (nearest first; a control keeps its
// ancestors' taps out) see each event before the view; the first to recognize wins and the others
// fail; the view's touch is then cancelled if the winner cancels touches in its view. What the
// view does not handle goes up its responder chain.
//
// Helpers drive whole gestures for tests and for the running application's commands.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

class Finger {
public:
    // Touches down at `point` in `view`'s coordinates.
    static Finger down(View& view, Point point);

    Finger(Finger&&) noexcept;
    Finger& operator=(Finger&&) noexcept;
    ~Finger();  // a finger still down is cancelled

    // Moves to `point` (the coordinates of the view given to down, as they were then).
    void moveTo(Point point);
    void moveBy(Point delta);
    void up();
    void cancel();

    // The view the touch began in; none when it hit nothing.
    View* hitView() const;
    bool isDown() const;

private:
    struct Session;
    explicit Finger(std::shared_ptr<Session> session);
    std::shared_ptr<Session> s_;
};

class PinchGestureRecognizer;

// Two fingers' pinch as it happens (a desktop's Ctrl with the wheel, two fingers on a touch
// screen): it goes to the first enabled pinch recognizer of the view hit at `point` and its
// ancestors (nearest first) that begins, as pinch() below does; changes and the end follow as the
// fingers move and lift. Ending it (or dropping it) ends the pinch.
class LivePinch {
public:
    // The fingers come down about `point` (in `view`'s coordinates) and begin at distance ratio
    // `factor`.
    static LivePinch begin(View& view, Point point, double factor = 1);
    LivePinch(LivePinch&&) noexcept;
    LivePinch& operator=(LivePinch&&) noexcept;
    ~LivePinch();

    // Whether a recognizer took the pinch.
    bool isPinching() const { return recognizer_ != nullptr; }
    // The fingers' distance is `factor` times what it was at the start.
    void change(double factor);
    void end();

private:
    LivePinch() = default;
    std::shared_ptr<PinchGestureRecognizer> recognizer_;
    std::shared_ptr<View> keep_;
};

// Called with the view each touch (a finger's, a pinch's) begins in, before the view or its
// recognizers see it; none: nobody listens. For checks that watch where touches land.
void setTouchBeganObserver(std::function<void(View& hit)> observer);

// Taps the centre of `view` (hit testing decides who gets it); answers the view the touch began in.
View* tap(View& view);
// Taps `point` in `view`'s coordinates (the root view's for a point of the window).
View* tapAt(View& view, Point point);
// Taps the first button in `root`'s tree (depth first, front-most subviews first) that is visible,
// enabled and whose current title is `title`. Answers whether one was found.
bool tapButton(View& root, std::string_view title);
// Drags from `from` (in `view`'s coordinates) by `by`, in `steps` equal moves spread over
// `duration` seconds of the run loop (advancing it), then lifts.
void pan(View& view, Point from, Point by, int steps = 10, double duration = 0.2);
// Holds the finger still at `point` for `duration` seconds of the run loop, then lifts.
void longPress(View& view, Point point, double duration = 0.6);
// Two fingers pinch about `point` (in `view`'s coordinates) until their distance is `factor` times
// what it was, in `steps` equal ratios spread over `duration` seconds of the run loop (advancing
// it), then lift. The pinch goes to the first enabled pinch recognizer of the hit view and its
// ancestors (nearest first) that begins; answers whether one did.
bool pinch(View& view, Point point, double factor, int steps = 5, double duration = 0.2);

}  // namespace ui
