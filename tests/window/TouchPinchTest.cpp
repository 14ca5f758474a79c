// Two fingers on a touch screen pinch about the point between them, by the ratio of their
// distance; the touch stays the pinch's until every finger has lifted.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/window/TouchPinch.h"
#include "tests/platform/ui/UiFixture.h"

namespace touch_pinch_test {

using namespace ui;

class TouchPinchTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& g) {
            states.push_back(g.state());
            scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale());
            at = g.locationInView(nullptr);
        }));
        root->addSubview(picture);
    }
    std::shared_ptr<uitest::TestWindow> root = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 568});
    std::shared_ptr<View> picture = std::make_shared<View>(Rect{0, 100, 320, 300});
    std::vector<GestureRecognizer::State> states;
    std::vector<double> scales;
    Point at;
    TouchPinch fingers;
};

TEST_F(TouchPinchTest, ASecondFingerPinchesByTheRatioOfTheirDistance) {
    using State = GestureRecognizer::State;
    EXPECT_FALSE(fingers.down(*root, 7, {100, 200})) << "one finger is the mouse's";
    EXPECT_FALSE(fingers.move(7, {110, 200}));
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(fingers.down(*root, 9, {210, 200}));
    EXPECT_EQ(at, (Point{160, 200})) << "between the two";
    EXPECT_TRUE(fingers.move(9, {310, 200}));
    EXPECT_TRUE(fingers.move(7, {10, 200}));
    EXPECT_TRUE(fingers.up(9));
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Changed, State::Ended}));
    ASSERT_EQ(scales.size(), 4u);
    EXPECT_DOUBLE_EQ(scales[1], 2.0);
    EXPECT_DOUBLE_EQ(scales[2], 3.0);
    // The finger left down still belongs to the pinch: it moves nothing, and a new finger
    // pinches nothing until the touch has ended.
    EXPECT_TRUE(fingers.move(7, {50, 50}));
    EXPECT_TRUE(fingers.down(*root, 11, {300, 300}));
    EXPECT_TRUE(fingers.up(7));
    EXPECT_TRUE(fingers.up(11));
    EXPECT_EQ(states.size(), 4u);
    EXPECT_FALSE(fingers.ownsTouch());
    EXPECT_FALSE(fingers.down(*root, 12, {100, 200})) << "a new touch begins as the mouse's";
    EXPECT_FALSE(fingers.up(12));
}

TEST_F(TouchPinchTest, TwoFingersWhereNothingPinchesStillOwnTheTouch) {
    EXPECT_FALSE(fingers.down(*root, 1, {100, 20}));
    EXPECT_TRUE(fingers.down(*root, 2, {200, 20})) << "outside the picture";
    EXPECT_TRUE(fingers.move(2, {300, 20}));
    EXPECT_TRUE(fingers.up(1));
    EXPECT_TRUE(fingers.up(2));
    EXPECT_TRUE(states.empty());
}

}  // namespace touch_pinch_test
