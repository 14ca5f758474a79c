/*
 * Plays simulated touches on small view trees and checks which view, control or gesture recognizer
 * ends up with them. Hit testing picks the view, recognizers on it and on its ancestors compete
 * for the touch, and what no one takes climbs the responder chain to a recording object at its
 * end. A Finger holds one touch open across several steps, while tap, tapAt and pan play a whole
 * one. Time is the test loop's virtual clock, so long presses and velocities follow from the times
 * a test gives, not from real waiting. Callbacks write to the test's locals by reference, so those
 * must outlive the touches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace touch_test {

using namespace ui;
using uitest::makeView;
using State = GestureRecognizer::State;

class TouchTest : public uitest::UiTest {};

// A screen-like responder at the end of a view's responder chain.
class RecordingResponder : public Responder {
public:
    std::vector<std::string> events;
    std::vector<Point> locations;
    // Not owned. The test that compares locations sets it so that they come out in the root's
    // coordinates; the one that reads only the events leaves it null.
    const View* root = nullptr;
    void touchesBegan(const TouchSet& t, const Event&) override { record("began", t); }
    void touchesMoved(const TouchSet& t, const Event&) override { record("moved", t); }
    void touchesEnded(const TouchSet& t, const Event&) override { record("ended", t); }
    void touchesCancelled(const TouchSet& t, const Event&) override { record("cancelled", t); }

private:
    void record(const char* what, const TouchSet& t) {
        events.push_back(what);
        // Takes the first touch of the set, which must not be empty. Both lists grow by one per
        // call, so they line up by index until a test clears just one of them.
        locations.push_back(t.front()->locationInView(root));
    }
};

// The count is captured by reference and must outlive the recognizer. The handler also checks on
// each call that a tap reports itself in the Recognized state alone.
std::shared_ptr<TapGestureRecognizer> tapCounter(int& count) {
    return std::make_shared<TapGestureRecognizer>([&count](GestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureRecognizer::Recognized);
        ++count;
    });
}

TEST_F(TouchTest, ATapOnAButtonFiresOnlyTheButton) {
    auto root = makeView(0, 0, 320, 480);
    auto card = makeView(20, 100, 250, 220);
    root->addSubview(card);
    auto button = std::make_shared<Button>(Rect{20, 158, 210, 34});
    button->setTitle("打开维洛拉");
    card->addSubview(button);
    auto caption = std::make_shared<Label>(Rect{20, 10, 210, 30});  // takes no touches
    card->addSubview(caption);

    int rootTaps = 0, cardTaps = 0, buttonUps = 0, buttonDowns = 0;
    root->addGestureRecognizer(tapCounter(rootTaps));
    card->addGestureRecognizer(tapCounter(cardTaps));
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++buttonUps; });
    button->addAction(ControlEvent::TouchDown, [&](Control&) { ++buttonDowns; });

    EXPECT_EQ(tap(*button), button.get());
    EXPECT_EQ(buttonUps, 1);
    EXPECT_EQ(buttonDowns, 1);
    EXPECT_EQ(cardTaps + rootTaps, 0);

    EXPECT_EQ(tap(*caption), card.get());  // the label passes it on: the nearest recognizer wins
    EXPECT_EQ(cardTaps, 1);
    EXPECT_EQ(rootTaps, 0);

    // This point lies left of and above the card, which starts at (20, 100), so the root's own
    // recognizer gets the tap.
    EXPECT_EQ(tapAt(*root, {5, 5}), root.get());
    EXPECT_EQ(rootTaps, 1);

    EXPECT_TRUE(tapButton(*root, "打开维洛拉"));
    EXPECT_FALSE(tapButton(*root, "以后再说"));
    EXPECT_EQ(buttonUps, 2);

    button->setEnabled(false);  // a disabled button lets the touch through to the card
    EXPECT_EQ(tap(*button), card.get());
    EXPECT_EQ(cardTaps, 2);
    EXPECT_EQ(buttonUps, 2);
}

TEST_F(TouchTest, HitTestingPrefersTheFrontMostVisibleView) {
    auto root = makeView(0, 0, 100, 100);
    auto back = makeView(0, 0, 100, 100);
    auto front = makeView(0, 0, 100, 100);
    auto outside = makeView(90, 90, 50, 50);  // reaches beyond the root
    root->addSubview(back);
    root->addSubview(front);
    root->addSubview(outside);

    struct Case {
        const char* name;
        bool hidden;
        double alpha;
        bool interaction;
        View* expected;
    };
    const Case cases[] = {
        {"visible", false, 1.0, true, front.get()},    {"hidden", true, 1.0, true, back.get()},
        {"alpha 0.01", false, 0.01, true, back.get()}, {"alpha 0.02", false, 0.02, true, front.get()},
        {"alpha 0", false, 0.0, true, back.get()},     {"no interaction", false, 1.0, false, back.get()},
    };
    // Every round sets all three properties, so nothing carries over from the case before.
    for (const auto& c : cases) {
        front->setHidden(c.hidden);
        // The cut-off lies between the two small values: at 0.01 a view already lets touches
        // through, at 0.02 it still takes them.
        front->setAlpha(c.alpha);
        front->setUserInteractionEnabled(c.interaction);
        EXPECT_EQ(root->hitTest({50, 50}), c.expected) << c.name;
    }
    EXPECT_EQ(root->hitTest({95, 95}), outside.get());
    // The point is within the subview's frame, which reaches to 140, but the root's bounds end at
    // 100 and rule it out before any subview is asked.
    EXPECT_EQ(root->hitTest({120, 120}), nullptr) << "outside the root's bounds";
    EXPECT_EQ(root->hitTest({100, 50}), nullptr) << "the right edge is outside";
}

TEST_F(TouchTest, UnhandledTouchesGoUpTheResponderChain) {
    auto root = makeView(0, 0, 480, 320);
    RecordingResponder screen;
    screen.root = root.get();
    root->setNextResponder(&screen);
    auto panel = makeView(0, 0, 480, 50);
    root->addSubview(panel);
    auto cover = std::make_shared<Button>(Rect{60, 0, 420, 50});  // a control with no action
    panel->addSubview(cover);

    Finger f = Finger::down(*root, {200, 200});
    f.moveBy({30, 0});
    f.up();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(screen.locations.back(), (Point{230, 200}));

    // Only the events are cleared, so from here on the locations no longer match them by index.
    screen.events.clear();
    tapAt(*root, {100, 20});  // on the cover button: the control keeps it
    tapAt(*root, {20, 20});   // on the panel beside it: up the chain
    EXPECT_EQ(screen.events, (std::vector<std::string>{"began", "ended"}));
}

// A screen whose last owner is a pending step of its own, which a touch's end withdraws.
class SelfReleasingScreen : public ViewController {
public:
    explicit SelfReleasingScreen(bool& diedMidTouch) : diedMidTouch_(diedMidTouch) {}
    // The handler raises handling_ only while it runs, so the flag comes out true exactly when the
    // object dies inside its own touchesEnded.
    ~SelfReleasingScreen() override { diedMidTouch_ = handling_; }
    void touchesEnded(const TouchSet&, const Event&) override {
        handling_ = true;
        // Withdrawing the step drops the last lasting owner. Whoever delivers the touch has to
        // hold the screen until this method returns; otherwise the destructor would run within
        // this call and the next line would write to a dead object.
        foundation::cancelPreviousPerformRequestsWithTarget(this, "hide");
        handling_ = false;
    }

private:
    bool& diedMidTouch_;
    bool handling_ = false;
};

TEST_F(TouchTest, AScreenLetGoWhileHandlingATouchLivesUntilItReturns) {
    bool diedMidTouch = false;
    auto screen = std::make_shared<SelfReleasingScreen>(diedMidTouch);
    auto root = screen->viewPtr();
    // The pending step keeps the screen alive once the local pointer is reset. Its name has to
    // match the one touchesEnded cancels, and its empty body never runs because the clock is not
    // advanced by 6 seconds.
    foundation::performAfterDelay(screen, "hide", 6.0, [](SelfReleasingScreen&) {});
    std::weak_ptr<SelfReleasingScreen> weak = screen;
    screen.reset();

    tap(*root);
    // Both checks are needed: diedMidTouch starts out false, so it proves something only once the
    // screen is known to be gone.
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(diedMidTouch);
}

TEST_F(TouchTest, ButtonTracksInsideAndOutside) {
    auto root = makeView(0, 0, 320, 480);
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 40});
    root->addSubview(button);
    std::vector<std::string> events;
    // The name is captured by value because the inner handler runs after this lambda has returned,
    // when its parameter no longer exists.
    auto log = [&](const char* name) { return [&events, name](Control&) { events.push_back(name); }; };
    button->addAction(ControlEvent::TouchDown, log("down"));
    button->addAction(ControlEvent::TouchUpInside, log("upInside"));
    button->addAction(ControlEvent::TouchUpOutside, log("upOutside"));
    button->addAction(ControlEvent::TouchDragExit, log("exit"));

    Finger f = Finger::down(*root, {20, 20});
    EXPECT_TRUE(button->isHighlighted());
    // x = 200 is 90 points past the button's right edge at 110, so the button loses its highlight
    // and the lift counts as outside.
    f.moveTo({200, 20});
    EXPECT_FALSE(button->isHighlighted());
    f.up();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "upOutside"}));
}

TEST_F(TouchTest, PanReportsTranslationAndVelocityAndCancelsTheViewsTouch) {
    auto root = makeView(0, 0, 480, 320);
    RecordingResponder screen;
    root->setNextResponder(&screen);
    std::vector<State> states;
    Point translation, velocity;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        states.push_back(g.state());
        translation = p.translationInView(root.get());
        velocity = p.velocityInView(root.get());
    });
    root->addGestureRecognizer(pan);

    // The qualifier is needed because the local variable pan hides the function. Ten moves of (10,
    // -2) over 0.2 seconds give a velocity of 100 / 0.2 = 500 across and -20 / 0.2 = -100 down.
    ui::pan(*root, {100, 100}, {100, -20}, 10, 0.2);  // 10 points and 0.02 s per move
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), State::Began);
    EXPECT_EQ(states.back(), State::Ended);
    // Of the ten moves the first begins the pan, which leaves nine changes.
    EXPECT_EQ(std::count(states.begin(), states.end(), State::Changed), 9);
    EXPECT_NEAR(translation.x, 100, 1e-9);
    EXPECT_NEAR(translation.y, -20, 1e-9);
    EXPECT_NEAR(velocity.x, 500, 0.01);  // clock times near 1.8e9 s round to 2.4e-7 s
    EXPECT_NEAR(velocity.y, -100, 0.01);
    // The view sees the touch go down before the pan is recognized. The first move already begins
    // the pan, so a cancel arrives and no move.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(pan->state(), State::Possible) << "ready for the next touch";

    states.clear();
    tapAt(*root, {10, 10});  // a tap never begins a pan
    EXPECT_TRUE(states.empty());
}

TEST_F(TouchTest, LongPressBeginsOnTheVirtualClock) {
    auto root = makeView(0, 0, 320, 480);
    std::vector<State> states;
    int taps = 0;
    auto press =
        std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) { states.push_back(g.state()); });
    root->addGestureRecognizer(press);
    root->addGestureRecognizer(tapCounter(taps));

    Finger f = Finger::down(*root, {50, 50});
    // The press begins at half a second: nothing at 0.49, and the next 0.01 starts it without the
    // finger moving.
    loop().advance(0.49);
    EXPECT_TRUE(states.empty());
    loop().advance(0.01);
    EXPECT_EQ(states, std::vector<State>{State::Began});
    f.moveBy({3, 0});
    f.up();
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(taps, 0) << "the press won";

    states.clear();
    tapAt(*root, {50, 50});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, SwipeNeedsDistanceInItsDirection) {
    auto root = makeView(0, 0, 320, 480);
    int swipes = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->setDirection(SwipeGestureRecognizer::Left);
    root->addGestureRecognizer(swipe);
    // Each of these three fails one condition: direction, length, or steepness. The last pan, 80
    // points left and 10 down, meets them all and counts once although it takes four moves.
    ui::pan(*root, {200, 100}, {80, 0}, 4, 0.1);    // rightwards
    ui::pan(*root, {200, 100}, {-40, 0}, 4, 0.1);   // too short
    ui::pan(*root, {200, 100}, {-60, 40}, 4, 0.1);  // too steep
    EXPECT_EQ(swipes, 0);
    ui::pan(*root, {200, 100}, {-80, 10}, 4, 0.1);
    EXPECT_EQ(swipes, 1);
}

}  // namespace touch_test
