// Fingers on a touch screen reaching the window's views through the window's own event path:
// SDL's finger events (and the mouse SDL makes of the first finger), put in the window's queue in
// this process, with the window open on an Xvfb of the suite's own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/ui/window/DesktopWindow.h"
#include "tests/window/XvfbWindowTest.h"

#include <SDL.h>

namespace touch_in_window_test {

using namespace ui;

class TouchInWindowTest : public windowtest::XvfbWindowTest {
protected:
    // A finger's event at a place of the window given in its share of the width and the height.
    static void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The mouse button SDL makes of the first finger, at a place of the window in its own units.
    static void pushTouchMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

// A second finger pinches the picture under the two by the ratio of their distance; the first
// finger's touch (the mouse SDL makes of it) is cancelled, so it taps nothing as it lifts.
TEST_F(TouchInWindowTest, ASecondFingerPinchesAndTheFirstTapsNothing) {
    auto picture = std::make_shared<View>(Rect{0, 100, 320, 300});
    picture->setUserInteractionEnabled(true);
    std::vector<GestureRecognizer::State> states;
    double scale = 0;
    picture->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        states.push_back(g.state());
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
    }));
    int taps = 0;
    picture->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended) ++taps;
    }));
    window->addSubview(picture);
    auto desktop = DesktopWindow::open({}, [] {});
    ASSERT_TRUE(desktop.ok()) << desktop.error().message;
    ASSERT_TRUE(runUntil([&] { return desktop.value()->framesShown() > 0; }));

    // (The window is the key window's 320 × 568 points at two pixels a point.)
    pushTouchMouse(SDL_MOUSEBUTTONDOWN, 192, 568);
    pushFinger(SDL_FINGERDOWN, 1, 0.3f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 2, 0.7f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 2, 0.9f, 0.5f);
    pushFinger(SDL_FINGERUP, 2, 0.9f, 0.5f);
    pushFinger(SDL_FINGERUP, 1, 0.3f, 0.5f);
    pushTouchMouse(SDL_MOUSEBUTTONUP, 192, 568);
    using State = GestureRecognizer::State;
    ASSERT_TRUE(runUntil([&] { return states.size() >= 3; })) << states.size();
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_NEAR(scale, 1.5, 0.01);
    EXPECT_EQ(taps, 0);
}

}  // namespace touch_in_window_test
