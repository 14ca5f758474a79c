#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

namespace controls_test {

using namespace ui;
using uitest::makeView;

class ControlsTest : public uitest::UiTest {};

TEST_F(ControlsTest, SliderDragsSendValueChangesAndStayInRange) {
    auto root = makeView(0, 0, 480, 320);
    auto slider = std::make_shared<Slider>(Rect{20, 100, 231, 31});  // 200 points of travel
    root->addSubview(slider);
    std::vector<std::string> events;
    slider->addAction(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
    slider->addAction(ControlEvent::ValueChanged, [&](Control& c) {
        events.push_back("value " + std::to_string(static_cast<Slider&>(c).value()).substr(0, 4));
    });
    slider->addAction(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("upInside"); });
    slider->addAction(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("upOutside"); });

    Finger f = Finger::down(*root, {40, 115});
    f.moveBy({50, 0});
    f.moveBy({100, 0});
    f.up();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "value 0.25", "value 0.75", "upInside"}));

    events.clear();
    Finger g = Finger::down(*root, {40, 115});
    g.moveBy({300, 0});  // past the end: kept at 1, released outside
    g.moveBy({0, 10});   // no change, no event
    g.up();
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "value 1.00", "upOutside"}));

    slider->setValue(1.7f);
    EXPECT_EQ(slider->value(), 1.0f);
    slider->setValue(-0.5f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(slider->intrinsicContentSize().height, 31);
    slider->setThumbImage(std::make_shared<Image>("btn_slider", Size{16, 16}));
    EXPECT_EQ(slider->intrinsicContentSize().height, 16);
}

TEST_F(ControlsTest, AQuarterTurnedSliderTakesTouchesWhereItStandsAndFollowsTheFingerUp) {
    auto root = makeView(0, 0, 480, 320);
    auto panel = makeView(400, 100, 44, 140);
    root->addSubview(panel);
    // 94 × 31 turned counter-clockwise about its centre (32, 64.5): it stands 31 wide and 94 high.
    auto slider = std::make_shared<Slider>(Rect{-15, 49, 94, 31});
    slider->setTransformRotation(-M_PI / 2);
    panel->addSubview(slider);
    EXPECT_EQ(slider->convertRectTo(slider->bounds(), root.get()), (Rect{416.5, 117.5, 31, 94}));
    EXPECT_EQ(slider->convertPointFrom({432, 117.5 + 94}, root.get()), (Point{0, 15.5})) << "its minimum end";
    EXPECT_EQ(slider->convertPointTo({0, 15.5}, root.get()), (Point{432, 117.5 + 94}));
    const struct {
        Point point;
        bool onSlider;
    } touches[] = {
        {{432, 120}, true}, {{432, 205}, true}, {{405, 160}, false}, {{440, 152}, true}, {{440, 235}, false}};
    for (const auto& t : touches) EXPECT_EQ(root->hitTest(t.point) == slider.get(), t.onSlider) << t.point.y;

    // The track's travel is 94 − 31 = 63 points, upwards.
    slider->setValue(0.5f);
    Finger f = Finger::down(*root, {432, 160});
    f.moveBy({5, -31.5});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    f.moveBy({0, 63});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    f.up();
}

TEST_F(ControlsTest, SwitchPageControlAndIndicators) {
    auto root = makeView(0, 0, 320, 480);
    auto toggle = std::make_shared<Switch>(Rect{10, 10, 100, 100});
    EXPECT_EQ(toggle->frame(), (Rect{10, 10, 51, 31}));
    root->addSubview(toggle);
    int changes = 0;
    toggle->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    toggle->setOn(false);  // no event from code
    EXPECT_EQ(changes, 1);

    auto dots = std::make_shared<PageControl>(Rect{0, 100, 80, 37});
    dots->setNumberOfPages(5);
    root->addSubview(dots);
    tapAt(*root, {70, 110});
    tapAt(*root, {70, 110});
    tapAt(*root, {10, 110});
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setCurrentPage(9);
    EXPECT_EQ(dots->currentPage(), 4);

    ActivityIndicatorView spinner;
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());

    ProgressView bar;
    bar.setProgress(1.5f);
    EXPECT_EQ(bar.progress(), 1.0f);
}

TEST_F(ControlsTest, ButtonPlacesImageAndTitleWithInsets) {
    auto more = std::make_shared<Button>(Rect{0, 0, 37, 12});
    more->setTitle("更多");  // 2 × 15 wide, 18 high
    more->setImage(std::make_shared<Image>("jiantou_right", Size{7, 12}));
    more->setTitleEdgeInsets({0, -20, 0, 0});
    more->setImageEdgeInsets({0, 30, 0, 0});
    more->layoutIfNeeded();
    // Room for the title: 37 − 7 = 30; the group (37) starts at 0. The title moves by −10; the
    // arrow would move by 15 but stays in what its insets leave it (30 to 37): after the title.
    EXPECT_EQ(more->imageView().frame(), (Rect{30, 0, 7, 12}));
    EXPECT_EQ(more->titleLabel().frame(), (Rect{-3, -3, 30, 18}));
    EXPECT_EQ(more->intrinsicContentSize(), (Size{37, 18}));
    EXPECT_EQ(more->titleLabel().font(), Font::systemFont(15));

    // Right-aligned, with the arrow's left inset past the title: the title, then the arrow.
    auto link = std::make_shared<Button>(Rect{0, 0, 147, 12});
    link->setTitle("没有账号,立即注册");  // 8 × 15 + 3.75: 124 wide in whole points
    link->setImage(std::make_shared<Image>("jiantou_right", Size{7, 12}));
    link->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    link->setTitleEdgeInsets({0, -7, 0, 0});
    link->setImageEdgeInsets({0, 140, 0, 0});
    link->layoutIfNeeded();
    EXPECT_EQ(link->imageView().frame(), (Rect{140, 0, 7, 12}));
    EXPECT_EQ(link->titleLabel().frame().width, 124) << "the title fits";
    EXPECT_LE(link->titleLabel().frame().maxX(), link->imageView().frame().x);
    EXPECT_GE(link->titleLabel().frame().x, 0);

    // Without insets the group sits at the right edge, title last.
    link->setTitleEdgeInsets({});
    link->setImageEdgeInsets({});
    link->layoutIfNeeded();
    EXPECT_EQ(link->titleLabel().frame().maxX(), 147);
    EXPECT_EQ(link->imageView().frame().maxX(), link->titleLabel().frame().x);
}

TEST_F(ControlsTest, ASystemButtonsTitleIsDrawnInTheTintItHasInItsBar) {
    auto bar = std::make_shared<View>(Rect{0, 0, 320, 44});
    auto back = std::make_shared<Button>(ButtonType::System);
    back->setTitle("返回");  // made before it has a superview: the default tint
    bar->addSubview(back);
    bar->setTintColor(Color::rgb255(146, 146, 146));
    back->willDrawIntoPixels();
    EXPECT_EQ(back->titleLabel().textColor(), Color::rgb255(146, 146, 146));
    back->setTitleColor(Color::whiteColor());
    back->willDrawIntoPixels();
    EXPECT_EQ(back->titleLabel().textColor(), Color::whiteColor()) << "a colour of its own holds";
}

TEST_F(ControlsTest, ASlidersThumbSitsOnItsTrackLine) {
    // A track drawn as a 1-point line along the top of the bounds, as the player's sliders draw it.
    struct TopTrack : Slider {
        Rect trackRectForBounds(const Rect& b) const override { return {b.x, b.y, b.width, 1}; }
    };
    TopTrack top;
    top.setFrame({0, 0, 100, 16});
    top.setValue(0.5f);
    const Rect b = top.bounds();
    EXPECT_EQ(top.thumbRectForBounds(b, top.trackRectForBounds(b), top.value()).midY(), 0.5);
    Slider plain;
    plain.setFrame({0, 0, 100, 40});
    EXPECT_EQ(plain.thumbRectForBounds(plain.bounds(), plain.trackRectForBounds(plain.bounds()), 0).midY(), 20);
}

TEST_F(ControlsTest, AnImageLargerThanItsButtonIsShrunkToIt) {
    struct Case {
        Size image;
        Rect expected;
    };
    // A 135 × 76 thumbnail button; a picture keeps its size up to the button's, each side apart.
    const Case cases[] = {
        {{197, 234}, {0, 0, 135, 76}},   // larger both ways: fills the button
        {{320, 40}, {0, 18, 135, 40}},   // wider only: as wide, centred vertically
        {{60, 40}, {37.5, 18, 60, 40}},  // smaller: its own size, centred
    };
    for (const Case& c : cases) {
        auto thumbnail = std::make_shared<Button>(Rect{10, 12, 135, 76});
        thumbnail->setImage(std::make_shared<Image>("picture", c.image));
        thumbnail->layoutIfNeeded();
        EXPECT_EQ(thumbnail->imageView().frame(), c.expected) << c.image.width << "x" << c.image.height;
    }
}

TEST_F(ControlsTest, TitleInsetsWidenOrNarrowTheTitlesRoomBesideAnImage) {
    struct Case {
        EdgeInsets insets;
        double titleWidth;
    };
    // A 50 × 50 picture filling a 50-point button; the title "1234" is 27 wide at 12 points.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},       // no room beside the picture
        {{70, -40, 0, 0}, 27},   // under the picture, widened to the left
        {{0, -10, 0, 0}, 10},    // widened a little: cut
        {{0, -20, 0, -20}, 27},  // widened on both sides
        {{0, 20, 0, -30}, 10},   // narrowed on one side, widened on the other
    };
    for (const Case& c : cases) {
        auto praise = std::make_shared<Button>(Rect{0, 0, 50, 50});
        praise->setImage(std::make_shared<Image>("like", Size{50, 50}));
        praise->titleLabel().setFont(Font::systemFont(12));
        praise->setTitle("1234");
        praise->setTitleEdgeInsets(c.insets);
        praise->layoutIfNeeded();
        EXPECT_EQ(praise->titleLabel().width(), c.titleWidth) << c.insets.left << " " << c.insets.right;
    }
}

}  // namespace controls_test
