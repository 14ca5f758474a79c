// The mouse wheel over a window: it scrolls the list under the pointer and turns the picker wheel
// under it a row a notch, telling the picker's delegate once the wheel settles.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/MouseWheel.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

namespace mouse_wheel_test {

using namespace ui;
using uitest::UiTest;

// Lays out a window with a two-wheel picker at y 44 to 224 and a scrolling list at y 280 to 480.
// The gap between them lets a test aim at nothing, or put a view of its own there.
class MouseWheelTest : public UiTest {
protected:
    // Serves as both data source and delegate, and records each report as component × 1000 + row.
    // With 100 rows the two cannot mix: 1052 is row 52 of the second wheel.
    struct Wheel : PickerViewDataSource, PickerViewDelegate {
        std::vector<std::int64_t> picked;
        std::int64_t numberOfComponentsInPickerView(PickerView&) override { return 2; }
        std::int64_t numberOfRowsInComponent(PickerView&, std::int64_t) override { return 100; }
        double rowHeightForComponent(PickerView&, std::int64_t) override { return 34; }
        void didSelectRow(PickerView&, std::int64_t row, std::int64_t component) override {
            picked.push_back(component * 1000 + row);
        }
    };
    void SetUp() override {
        UiTest::SetUp();
        root->addSubview(picker);
        picker->setDataSource(wheel);
        picker->setDelegate(wheel);
        // 1000 high in a frame of 200, so there is room to scroll down.
        list->setContentSize({320, 1000});
        root->addSubview(list);
    }
    std::shared_ptr<uitest::TestWindow> root = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 480});
    std::shared_ptr<PickerView> picker =
        std::make_shared<PickerView>(Rect{0, 44, 320, 180});  // wheels 0..157, 162..320
    std::shared_ptr<Wheel> wheel = std::make_shared<Wheel>();
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect{0, 280, 320, 200});
    // Carries parts of a notch from one call to the next, so a case should leave no remainder for
    // the one after it.
    MouseWheel mouse;
};

// The selected row changes with each notch, but the delegate hears only the final row, after the
// settle time. Negative notches go to later rows: 50 with -1 gives 51, and 50 with +60 stops at 0.
TEST_F(MouseWheelTest, ANotchTurnsThePickerWheelUnderThePointerARow) {
    const Point left{80, 134}, right{240, 134};
    struct Case {
        const char* turn;
        Point at;
        std::vector<double> notches;  // away from the person: earlier rows
        std::int64_t leftRow, rightRow;
        std::vector<std::int64_t> told;
    };
    const Case cases[] = {
        {"one notch towards the person", left, {-1}, 51, 50, {51}},
        {"five notches away, told once", left, {1, 1, 1, 1, 1}, 45, 50, {45}},
        {"on the second wheel", right, {-1, -1}, 50, 52, {1052}},
        {"a touchpad's halves add up to a row", left, {-0.5, -0.25, -0.25}, 51, 50, {51}},
        {"a notch and one back settle where they began", left, {-1, 1}, 50, 50, {}},
        {"past the first row it stays on it", left, {60}, 0, 50, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        picker->selectRow(50, 0, false);
        picker->selectRow(50, 1, false);
        // Cleared after the rows are set back to 50, so only what the wheel causes is counted.
        wheel->picked.clear();
        for (const double n : c.notches) mouse.scroll(*root, c.at, 0, n);
        EXPECT_EQ(picker->selectedRowInComponent(0), c.leftRow) << "at once";
        EXPECT_EQ(picker->selectedRowInComponent(1), c.rightRow);
        EXPECT_TRUE(wheel->picked.empty()) << "told once it settles";
        // Moves the loop's time on by the settle time; before that the delegate must have heard
        // nothing.
        loop().advance(PickerView::kSettleDuration);
        EXPECT_EQ(wheel->picked, c.told);
        EXPECT_FALSE(picker->isSpinning());
    }
    // The result tells whether anything moved, so a notch against the first row gives false.
    picker->selectRow(0, 0, false);
    EXPECT_FALSE(mouse.scroll(*root, left, 0, 1)) << "nothing before the first row";
}

TEST_F(MouseWheelTest, ANotchScrollsTheListUnderThePointerWithinItsContent) {
    const Point over{160, 380};
    EXPECT_TRUE(mouse.scroll(*root, over, 0, -2));
    EXPECT_EQ(list->contentOffset(), (Point{0, 2 * MouseWheel::kStep}));
    // Five notches back after two forward overshoot the top; the offset stops at 0, and the result
    // is still true because the list moved.
    EXPECT_TRUE(mouse.scroll(*root, over, 0, 5));
    EXPECT_EQ(list->contentOffset(), (Point{0, 0})) << "stops at the top";
    EXPECT_FALSE(mouse.scroll(*root, over, 0, 1));
    // y = 250 lies between the picker's end at 224 and the list's start at 280.
    EXPECT_FALSE(mouse.scroll(*root, {160, 250}, 0, -1)) << "nothing under the pointer scrolls";
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
}

// With Ctrl the wheel pinches: each turn a whole pinch about the pointer, by 1.1 a notch.
TEST_F(MouseWheelTest, APinchByTheWheelScalesByItsNotches) {
    // Fills the gap from y = 240 to 280, so the pinch at y = 260 lands on it and not on the picker
    // or the list.
    auto picture = std::make_shared<View>(Rect{0, 240, 320, 40});
    picture->setUserInteractionEnabled(true);
    std::vector<GestureRecognizer::State> states;
    double scale = 1;
    picture->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        auto& pinch = static_cast<PinchGestureRecognizer&>(g);
        states.push_back(g.state());
        scale *= pinch.scale();
        // Setting the scale back to 1 makes each call report only the change since the last.
        // Without it, later calls would multiply the same growth in again.
        pinch.setScale(1);
    }));
    root->addSubview(picture);
    EXPECT_TRUE(mouse.pinch(*root, {160, 260}, 3));
    using State = GestureRecognizer::State;
    // Three notches in one turn still make a single pinch, with one Began, one Changed and one
    // Ended.
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    // 1.1 × 1.1 × 1.1 = 1.331; the three notches back divide by the same amount, which returns the
    // product to 1.
    EXPECT_NEAR(scale, 1.331, 1e-9);
    EXPECT_TRUE(mouse.pinch(*root, {160, 260}, -3));
    EXPECT_NEAR(scale, 1, 1e-9) << "notches towards the person bring it back";
    EXPECT_FALSE(mouse.pinch(*root, {160, 380}, 1)) << "the list takes no pinch";
    // A refused pinch must not turn into scrolling either.
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
}

}  // namespace mouse_wheel_test
