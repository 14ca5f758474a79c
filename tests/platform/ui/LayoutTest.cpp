#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace layout_test {

using namespace ui;
using uitest::makeView;

class LayoutTest : public uitest::UiTest {};

class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST_F(LayoutTest, HairlinesPinnedToTheEdges) {
    auto content = makeView(0, 0, 320, 44);
    auto top = makeView(0, 0, 0, 0);
    auto bottom = makeView(0, 0, 0, 0);
    content->addSubview(top);
    content->addSubview(bottom);
    top->pin().left(*content).right(*content).top(*content).height(0.5);
    bottom->pin().left(*content).right(*content).set(Anchor::Top, *content, Anchor::Bottom, -0.5).height(0.5);
    EXPECT_EQ(top->frame(), (Rect{0, 0, 0, 0})) << "pins are resolved by a layout pass";
    endTurn();
    EXPECT_EQ(top->frame(), (Rect{0, 0, 320, 0.5}));
    EXPECT_EQ(bottom->frame(), (Rect{0, 43.5, 320, 0.5}));

    content->setFrame({0, 0, 375, 80});  // a resize re-places them at the next pass
    endTurn();
    EXPECT_EQ(top->frame(), (Rect{0, 0, 375, 0.5}));
    EXPECT_EQ(bottom->frame(), (Rect{0, 79.5, 375, 0.5}));
}

TEST_F(LayoutTest, CentredViewsAndNaturalSizes) {
    auto parent = makeView(0, 0, 320, 300);
    auto box = makeView(0, 0, 0, 0);
    parent->addSubview(box);
    box->pin().center(*parent).size({100, 80});

    // A button takes its size from its picture when no size is pinned.
    auto button = std::make_shared<Button>();
    button->setImage(std::make_shared<Image>("pic", Size{100, 80}));
    parent->addSubview(button);
    button->pin().centerX(*parent).centerY(*parent, -100);

    parent->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (Rect{110, 110, 100, 80}));
    EXPECT_EQ(button->frame(), (Rect{110, 10, 100, 80}));  // 150 − 40 − 100
}

TEST_F(LayoutTest, SiblingPinsResolveInDependencyOrder) {
    auto content = makeView(0, 0, 320, 200);
    auto strip = std::make_shared<ScrollView>();
    auto title = std::make_shared<Label>();
    auto more = std::make_shared<Button>();
    // The strip is added (and pinned) before the title it hangs from.
    content->addSubview(strip);
    content->addSubview(title);
    content->addSubview(more);
    title->setFont(Font::systemFont(18));
    title->setText("化学实验");  // 4 × 18 wide, line height 22
    title->pin().left(*content, 10).top(*content, 15);
    strip->pin().below(*title, 10).left(*title).right(*content).height(155);
    more->pin().right(*content, 10).top(*content, 22).size({7 + 30, 12});
    endTurn();
    EXPECT_EQ(title->frame(), (Rect{10, 15, 72, 22}));
    EXPECT_EQ(strip->frame(), (Rect{10, 47, 310, 155}));
    EXPECT_EQ(more->frame(), (Rect{273, 22, 37, 12}));

    // A change of the title's text re-places the title and what hangs from it.
    title->setFont(Font::systemFont(30));
    endTurn();
    EXPECT_EQ(title->frame(), (Rect{10, 15, 120, 36}));
    EXPECT_EQ(strip->frame().y, 61);
}

TEST_F(LayoutTest, WrappedLabelTakesItsHeightFromThePinnedWidth) {
    auto parent = makeView(0, 0, 200, 400);
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(10));
    label->setText("一二三四五六七八九十");  // 100 wide on one line
    parent->addSubview(label);
    label->pin().left(*parent, 10).width(45).top(*parent);
    endTurn();
    EXPECT_EQ(label->frame(), (Rect{10, 0, 45, 36}));  // 4 + 4 + 2 characters, 12 high each
}

TEST_F(LayoutTest, PassesRunOncePerTurnAndOnDemand) {
    auto root = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
    root->addSubview(child);
    endTurn();
    EXPECT_EQ(root->layouts, 1);
    EXPECT_EQ(child->layouts, 1);

    for (int i = 0; i < 5; ++i) child->setNeedsLayout();
    endTurn();
    EXPECT_EQ(root->layouts, 1);
    EXPECT_EQ(child->layouts, 2);

    // Marks made by a task are served when that task's turn ends.
    loop().post([&] {
        child->setFrame({0, 0, 20, 20});
        EXPECT_EQ(child->layouts, 2);
    });
    endTurn();
    EXPECT_EQ(child->layouts, 3);

    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);
    endTurn();
    EXPECT_EQ(root->layouts, 2);
}

}  // namespace

namespace layout_test {

TEST_F(LayoutTest, AViewOwnedOutsideSharedPointersStillServesItsSubviews) {
    // A root made on the stack (a button in a test) with shared subviews that ask for layout.
    Button button(Rect{0, 0, 100, 40});
    button.setTitle("OK");
    button.titleLabel().setNeedsLayout();
    endTurn();
    button.layoutIfNeeded();
    EXPECT_EQ(button.titleLabel().frame(), (Rect{42.5, 11, 15, 18}));
}

}  // namespace
