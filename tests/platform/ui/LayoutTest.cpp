#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCheck.h"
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

// A label placed by its natural size follows each new text; a clock's text whose digits alone
// change (all of one advance) keeps the label's size, and its superview is not laid out again.
TEST_F(LayoutTest, ALabelFollowsItsTextAndAClockTickNeedsNoLayout) {
    auto panel = std::make_shared<CountingView>(Rect{0, 0, 320, 29});
    auto clock = std::make_shared<Label>();
    clock->setFont(Font::systemFont(9));
    panel->addSubview(clock);
    clock->pin().right(*panel, 20).centerY(*panel);
    struct Step {
        const char* text;
        bool laidOut;
    };
    const Step steps[] = {{"00:01", true},   {"00:02", false},  {"00:59", false},  {"01:00", false},
                          {"1:00:00", true}, {"1:00:0a", true}, {"1:0a:0b", true}, {"", true}};
    endTurn();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        const int before = panel->layouts;
        clock->setText(step.text);
        endTurn();
        EXPECT_EQ(panel->layouts - before, step.laidOut ? 1 : 0);
        const Size natural = clock->intrinsicContentSize();
        EXPECT_EQ(clock->frame().size(), natural);
        EXPECT_EQ(clock->frame().x, 300 - natural.width);
    }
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

    // Marks made by a task are served when that task's turn ends, with no turn of their own.
    const auto turns = loop().turnCount();
    loop().post([&] {
        child->setFrame({0, 0, 20, 20});
        EXPECT_EQ(child->layouts, 2);
    });
    endTurn();
    EXPECT_EQ(child->layouts, 3);
    EXPECT_EQ(loop().turnCount() - turns, 1u);

    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);
    endTurn();
    EXPECT_EQ(root->layouts, 2);
}

}  // namespace layout_test

namespace layout_test {

TEST_F(LayoutTest, AViewOwnedOutsideSharedPointersStillServesItsSubviews) {
    // A root made on the stack (a button in a test) with shared subviews that ask for layout.
    Button button(Rect{0, 0, 100, 40});
    button.setTitle("OK");
    button.titleLabel().setNeedsLayout();
    endTurn();
    button.layoutIfNeeded();
    EXPECT_EQ(button.titleLabel().frame(), (Rect{40, 11, 20, 18}));
}

// A header that pins its subviews to itself while it is being made (before any shared pointer
// owns it).
class PinnedInConstructor : public View {
public:
    explicit PinnedInConstructor(const Rect& frame = {}) : View(frame) {
        title = std::make_shared<Label>();
        title->setFont(Font::systemFont(10));
        title->setText("标题");  // 20 × 12
        addSubview(title);
        title->pin().left(*this, 15).centerY(*this);
        line = std::make_shared<View>();
        addSubview(line);
        line->pin().left(*this).right(*this).height(0.5).set(Anchor::Top, *this, Anchor::Bottom, -1);
    }
    std::shared_ptr<Label> title;
    std::shared_ptr<View> line;
};

TEST_F(LayoutTest, PinsMadeInAConstructorPlaceTheSubviewsOnceTheViewHasItsSize) {
    struct Case {
        const char* name;
        bool madeWithFrame;
    };
    for (const Case& c : {Case{"made with its frame", true}, Case{"sized after it was made", false}}) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 480});
        auto header = c.madeWithFrame ? std::make_shared<PinnedInConstructor>(Rect{0, 44, 320, 50})
                                      : std::make_shared<PinnedInConstructor>();
        window->addSubview(header);
        if (!c.madeWithFrame) header->setFrame({0, 44, 320, 50});
        endTurn();
        EXPECT_EQ(header->title->frame(), (Rect{15, 19, 20, 12}));
        EXPECT_EQ(header->line->frame(), (Rect{0, 49, 320, 0.5}));
        EXPECT_TRUE(layoutFaults(*window).empty());

        header->setFrame({0, 44, 375, 60});  // later sizes follow
        endTurn();
        EXPECT_EQ(header->title->frame(), (Rect{15, 24, 20, 12}));
        EXPECT_EQ(header->line->frame(), (Rect{0, 59, 375, 0.5}));
    }
}

TEST_F(LayoutTest, TheLayoutCheckNamesTextAtZeroSizeAndPinnedSiblingsLeftAtTheOrigin) {
    auto root = makeView(0, 0, 320, 100);
    auto row = makeView(0, 0, 320, 50);
    root->addSubview(row);
    // Stacked at (0,0) as a pass that never ran leaves them, while the pins say otherwise.
    auto name = std::make_shared<Label>(Rect{0, 0, 20, 12});
    name->setFont(Font::systemFont(10));
    name->setText("名称");
    auto arrow = makeView(0, 0, 14, 8);
    row->addSubview(name);
    row->addSubview(arrow);
    name->pin().left(*row, 15).top(*row, 5);
    arrow->pin().right(*row, 15).top(*row, 5);
    // Text at zero size; an empty label at zero size is no fault, nor is a hidden one.
    auto squashed = std::make_shared<Label>(Rect{10, 60, 0, 20});
    squashed->setText("看不见");
    auto empty = std::make_shared<Label>(Rect{10, 60, 0, 0});
    auto hidden = std::make_shared<Label>(Rect{10, 60, 0, 0});
    hidden->setText("藏起来");
    hidden->setHidden(true);
    for (const auto& v : {squashed, empty, hidden}) root->addSubview(v);
    // Two plain views at (0,0) without pins are a plain overlay, not a fault.
    root->addSubview(makeView(0, 0, 320, 100));
    root->addSubview(makeView(0, 0, 320, 100));

    const auto faults = layoutFaults(*root);
    ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "/View/View/Label (0,0,20,12): stacked at (0,0) with a sibling, pinned at (15,5,20,12)");
    EXPECT_EQ(faults[1], "/View/View/View (0,0,14,8): stacked at (0,0) with a sibling, pinned at (291,5,14,8)");
    EXPECT_EQ(faults[2], "/View/Label (10,60,0,20): shows text at zero size");

    endTurn();  // the pass places the row's views
    EXPECT_EQ(layoutFaults(*root).size(), 1u);
}

}  // namespace layout_test
