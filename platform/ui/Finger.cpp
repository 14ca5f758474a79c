/*
 * Plays touches into a view tree from code. A touch lives in a Session owned by the Finger, and
 * the observers set on the recognizers hold it weakly. down collects the recognizers; moveTo and
 * up then pass the same Touch to them first and to the hit view after. A recognizer's state change
 * can come back through settle in the middle of a delivery, so the view's flag is tested again
 * afterwards. Timestamps come from the main run loop, which the timed helpers advance between
 * events. LivePinch uses no Session and drives one pinch recognizer directly.
 */
#include "platform/ui/Finger.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

using State = GestureRecognizer::State;

namespace {

std::function<void(View&)>& touchBeganObserver() {
    static std::function<void(View&)> observer;
    return observer;
}

void reportTouchBegan(View& hit) {
    if (const auto& observer = touchBeganObserver()) observer(hit);
}

// A touch that begins in the view the last tap ended in, this soon and this near it, counts as its
// next tap (a double tap); not at the same instant (taps a script makes without time between).
constexpr double kMultiTapInterval = 0.5;
constexpr double kMultiTapRoom = 10;

// The view is held weakly, so a remembered tap does not keep it alive; once it is gone no hit view
// matches and counting starts over.
struct LastTap {
    std::weak_ptr<View> view;
    Point location;
    double time = 0;
    int count = 0;
};
LastTap& lastTap() {
    static LastTap last;
    return last;
}

// Distance is measured from where the last tap began, time from when it lifted. After a tap with
// count 1, a touch 0.3 s later and (6, 8) away is exactly 10 points off and counts 2; at 0.6 s it
// counts 1.
int tapCountFor(const View& hit, Point location, double now) {
    const LastTap& last = lastTap();
    const double since = now - last.time;
    const bool near = std::hypot(location.x - last.location.x, location.y - last.location.y) <= kMultiTapRoom;
    return last.view.lock().get() == &hit && since > 0 && since <= kMultiTapInterval && near ? last.count + 1 : 1;
}

}  // namespace

void setTouchBeganObserver(std::function<void(View& hit)> observer) { touchBeganObserver() = std::move(observer); }

struct Finger::Session : std::enable_shared_from_this<Session> {
    std::shared_ptr<View> root;
    Point toRoot;  // offset from the given view's coordinates to the root's
    Touch touch;
    std::weak_ptr<View> hit;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    std::shared_ptr<GestureRecognizer> winner;
    // Cleared before the view's ended or cancelled call, so the view gets only one of them.
    bool viewHasTouch = false;
    // Separate from the session's lifetime: after up the session stays, and hitView still answers.
    bool active = false;
    Point began;  // where the touch began, root coordinates

    Event event() const { return {touch.timestamp, {&touch}}; }

    bool isActive(const GestureRecognizer& g) const {
        return g.state() == State::Possible || g.state() == State::Began || g.state() == State::Changed;
    }

    // After any recognizer's state change: the first to begin or recognize wins.
    void settle(GestureRecognizer& g) {
        // Only Began or Ended can win, and a winner is not replaced later in the touch.
        if (winner || !(g.state() == State::Began || g.state() == State::Ended)) return;
        for (auto& r : recognizers) {
            if (r.get() == &g)
                winner = r;
            else
                r->fail();
        }
        if (winner && winner->cancelsTouchesInView() && viewHasTouch) {
            // moveTo and up test this flag after the recognizers have run, so the event that made
            // the winner no longer reaches the view.
            viewHasTouch = false;
            if (auto v = hit.lock()) v->touchesCancelled({&touch}, event());
        }
    }

    template <typename Deliver>
    void toRecognizers(Deliver deliver) {
        // Once there is a winner the others get nothing more, even after the winner itself has
        // finished.
        if (winner) {
            if (isActive(*winner)) deliver(*winner);
            return;
        }
        auto list = recognizers;
        for (auto& r : list) {
            // The recognizer just served may have won through settle, which failed the rest.
            if (winner) break;
            if (r->state() == State::Possible) deliver(*r);
        }
    }

    // Observers are removed before the resets, so a reset is not taken by settle as a state change
    // of this touch.
    void finish() {
        active = false;
        for (auto& r : recognizers) {
            r->stateObserver_ = nullptr;
            r->reset();
        }
    }
};

Finger::Finger(std::shared_ptr<Session> session) : s_(std::move(session)) {}
Finger::Finger(Finger&&) noexcept = default;
Finger& Finger::operator=(Finger&& other) noexcept {
    if (this != &other) {
        // The touch held here is closed before its session is dropped; otherwise its recognizers
        // would stay in mid-gesture.
        if (isDown()) cancel();
        s_ = std::move(other.s_);
    }
    return *this;
}

Finger::~Finger() {
    if (isDown()) cancel();
}

Finger Finger::down(View& view, Point point) {
    auto s = std::make_shared<Session>();
    View* root = view.rootView();
    s->root = root->shared_from_this();
    // The offset is taken once, so a view that moves during the touch does not shift later points.
    // With the view's origin at (20, 100), point (5, 5) becomes (25, 105).
    s->toRoot = view.convertPointTo({0, 0}, nullptr);
    const Point p = point + s->toRoot;
    Touch& t = s->touch;
    t.phase = TouchPhase::Began;
    t.location = t.previousLocation = p;
    t.timestamp = foundation::RunLoop::main().now();
    t.root = s->root;
    s->active = true;

    View* hit = root->hitTest(p);
    // The finger counts as down with no view or recognizers; its moves reach nobody, and up clears
    // the last tap.
    if (!hit) return Finger(s);
    reportTouchBegan(*hit);
    s->hit = hit->shared_from_this();
    t.view = s->hit;
    t.tapCount = tapCountFor(*hit, p, t.timestamp);
    s->began = p;
    for (View* v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (v != hit && !hit->allowsAncestorRecognizer(*r)) continue;
            s->recognizers.push_back(r);
        }
    }
    // The session owns the recognizers, so a strong pointer in their observers would form a cycle
    // and keep both alive.
    std::weak_ptr<Session> weak = s;
    for (auto& r : s->recognizers) {
        // Reset comes before the observer is set, so a state left from an earlier touch is cleared
        // without reaching settle.
        r->reset();
        r->stateObserver_ = [weak](GestureRecognizer& g) {
            if (auto session = weak.lock()) session->settle(g);
        };
    }
    s->viewHasTouch = true;
    s->toRecognizers([&](GestureRecognizer& r) { r.touchesBegan(t); });
    if (s->viewHasTouch)
        if (auto v = s->hit.lock()) v->touchesBegan({&t}, s->event());
    return Finger(s);
}

void Finger::moveTo(Point point) {
    if (!isDown()) return;
    Session& s = *s_;
    // Keeps the session alive if a handler destroys or reassigns this Finger during the calls
    // below.
    auto keep = s_;
    Touch& t = s.touch;
    t.previousLocation = t.location;
    t.location = point + s.toRoot;
    t.phase = TouchPhase::Moved;
    t.timestamp = foundation::RunLoop::main().now();
    s.toRecognizers([&](GestureRecognizer& r) { r.touchesMoved(t); });
    if (s.viewHasTouch)
        if (auto v = s.hit.lock()) v->touchesMoved({&t}, s.event());
}

void Finger::moveBy(Point delta) {
    if (!isDown()) return;
    // moveTo adds the root offset again, so it is taken off first: root (25, 105) less (20, 100)
    // plus a delta of (3, 0) gives (8, 5).
    moveTo(s_->touch.location - s_->toRoot + delta);
}

void Finger::up() {
    if (!isDown()) return;
    Session& s = *s_;
    auto keep = s_;
    Touch& t = s.touch;
    t.previousLocation = t.location;
    t.phase = TouchPhase::Ended;
    t.timestamp = foundation::RunLoop::main().now();
    // Only the lift point is compared with the start, so a drag that returns to within 10 points
    // still counts as a tap.
    const bool tapped =
        std::hypot(t.location.x - s.began.x, t.location.y - s.began.y) <= kMultiTapRoom && !s.hit.expired();
    // Stored before delivery, so a touch begun by a handler already sees this tap. A drag or a
    // miss clears the record, and the next touch counts 1.
    lastTap() = tapped ? LastTap{s.hit, s.began, t.timestamp, t.tapCount} : LastTap{};
    s.toRecognizers([&](GestureRecognizer& r) { r.touchesEnded(t); });
    if (s.viewHasTouch) {
        s.viewHasTouch = false;
        if (auto v = s.hit.lock()) v->touchesEnded({&t}, s.event());
    }
    s.finish();
}

void Finger::cancel() {
    if (!isDown()) return;
    Session& s = *s_;
    auto keep = s_;
    Touch& t = s.touch;
    t.phase = TouchPhase::Cancelled;
    t.timestamp = foundation::RunLoop::main().now();
    // Reaches each recognizer still in play, where toRecognizers would serve the winner alone.
    auto list = s.recognizers;
    for (auto& r : list)
        if (s.isActive(*r)) r->touchesCancelled(t);
    if (s.viewHasTouch) {
        s.viewHasTouch = false;
        if (auto v = s.hit.lock()) v->touchesCancelled({&t}, s.event());
    }
    s.finish();
}

View* Finger::hitView() const { return s_ ? s_->hit.lock().get() : nullptr; }

bool Finger::isDown() const { return s_ && s_->active; }

// --- Helpers ---

View* tapAt(View& view, Point point) {
    Finger f = Finger::down(view, point);
    View* hit = f.hitView();
    f.up();
    return hit;
}

View* tap(View& view) { return tapAt(view, view.bounds().center()); }

namespace {
// A hidden or almost clear view rules out its whole subtree. A button that does not match is still
// searched for buttons inside it.
Button* findButton(View& v, std::string_view title) {
    if (v.isHidden() || v.alpha() <= 0.01) return nullptr;
    if (auto* b = dynamic_cast<Button*>(&v); b && b->isEnabled() && b->currentTitle() == title) return b;
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (Button* found = findButton(**it, title)) return found;
    return nullptr;
}
}  // namespace

bool tapButton(View& root, std::string_view title) {
    Button* b = findButton(root, title);
    if (!b) return false;
    // Hit testing runs at the button's centre, so a view lying over it takes the touch, and the
    // answer is still true.
    tap(*b);
    return true;
}

void pan(View& view, Point from, Point by, int steps, double duration) {
    steps = std::max(1, steps);
    Finger f = Finger::down(view, from);
    for (int i = 1; i <= steps; ++i) {
        foundation::RunLoop::main().advance(duration / steps);
        // Each point is worked out from the start, so rounding does not add up: by 50 in 10 steps,
        // move 3 is at 15.
        f.moveTo({from.x + by.x * i / steps, from.y + by.y * i / steps});
    }
    f.up();
}

void longPress(View& view, Point point, double duration) {
    Finger f = Finger::down(view, point);
    foundation::RunLoop::main().advance(duration);
    f.up();
}

LivePinch LivePinch::begin(View& view, Point point, double factor) {
    LivePinch out;
    View* root = view.rootView();
    const Point p = view.convertPointTo(point, nullptr);
    View* hit = root->hitTest(p);
    if (!hit) return out;
    out.keep_ = root->shared_from_this();
    reportTouchBegan(*hit);
    for (View* v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            auto candidate = std::dynamic_pointer_cast<PinchGestureRecognizer>(r);
            if (!candidate || !candidate->isEnabled()) continue;
            if (v != hit && !hit->allowsAncestorRecognizer(*candidate)) continue;
            // Each candidate starts from a clean state and is kept only if it reaches Began; one
            // that refuses is reset before the next is tried.
            candidate->reset();
            candidate->pinchBegan(p, factor);
            if (candidate->state() == GestureRecognizer::State::Began) {
                out.recognizer_ = candidate;
                return out;
            }
            candidate->reset();
        }
    }
    return out;
}

LivePinch::LivePinch(LivePinch&&) noexcept = default;

LivePinch& LivePinch::operator=(LivePinch&& other) noexcept {
    if (this != &other) {
        end();
        recognizer_ = std::move(other.recognizer_);
        keep_ = std::move(other.keep_);
    }
    return *this;
}

LivePinch::~LivePinch() { end(); }

void LivePinch::change(double factor) {
    // The factor is relative to the start of the pinch, not to the last change; zero and negative
    // ratios are ignored.
    if (recognizer_ && factor > 0) recognizer_->pinchChanged(factor);
}

void LivePinch::end() {
    // Taken out of the member before pinchEnded runs, so an end called from a handler, or a second
    // one, does nothing.
    const auto recognizer = std::move(recognizer_);
    recognizer_.reset();
    keep_.reset();
    if (!recognizer) return;
    recognizer->pinchEnded();
    recognizer->reset();
}

bool pinch(View& view, Point point, double factor, int steps, double duration) {
    if (factor <= 0) return false;
    steps = std::max(1, steps);
    // The pinch begins with the first step already made, so the loop starts at 2. Factor 8 in 3
    // steps begins at 2, then changes to 4 and 8.
    LivePinch fingers = LivePinch::begin(view, point, std::pow(factor, 1.0 / steps));
    if (!fingers.isPinching()) return false;
    auto& loop = foundation::RunLoop::main();
    for (int i = 2; i <= steps; ++i) {
        loop.advance(duration / steps);
        fingers.change(std::pow(factor, static_cast<double>(i) / steps));
    }
    // The last share of the time passes before the lift, which brings the total to the full
    // duration.
    loop.advance(duration / steps);
    fingers.end();
    return true;
}

}  // namespace ui
