/*
 * Checks how a view tree keeps its links, order, tags, ownership, window hooks, autoresizing and
 * coordinates. Most tests build a few plain views, change the tree and compare the result
 * directly; the drawing test must also end the run-loop turn, since drawing is put off until then.
 * HookView records what a view hears, and order() turns a subview list into raw pointers that can
 * be compared. Expected frames are exact, so the chosen numbers divide without rounding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/Label.h"

namespace view_tree_test {

using namespace ui;
using uitest::makeView;

class ViewTreeTest : public uitest::UiTest {};

// Records the hooks a view hears.
class HookView : public View {
public:
    using View::View;
    // Hooks in the order they were called. A missing superview or window is marked (null), so one
    // list shows both order and direction.
    std::vector<std::string> events;
    int draws = 0;
    void willMoveToSuperview(View* s) override { events.push_back(s ? "willSuper" : "willSuper(null)"); }
    void didMoveToSuperview() override { events.push_back("didSuper"); }
    void willMoveToWindow(View* w) override { events.push_back(w ? "willWindow" : "willWindow(null)"); }
    // Reads window() instead of an argument, so the entry also proves that the link is already
    // updated when the hook runs.
    void didMoveToWindow() override { events.push_back(window() ? "didWindow" : "didWindow(null)"); }
    void draw(const Rect&) override { ++draws; }
};

// Lists subviews from back to front: the last one is the frontmost.
std::vector<View*> order(const View& v) {
    std::vector<View*> out;
    for (auto& s : v.subviews()) out.push_back(s.get());
    return out;
}

TEST_F(ViewTreeTest, AddSubviewMovesTheViewFromItsOldParent) {
    auto a = makeView(0, 0, 100, 100);
    auto b = makeView(0, 0, 100, 100);
    auto child = std::make_shared<HookView>(Rect{1, 2, 3, 4});
    a->addSubview(child);
    // No removal from the old parent comes first. The child hears one more willSuper and didSuper
    // pair for b, and never a null superview in between.
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(order(*b), std::vector<View*>{child.get()});
    EXPECT_EQ(child->superview(), b.get());
    EXPECT_EQ(child->events, (std::vector<std::string>{"willSuper", "didSuper", "willSuper", "didSuper"}));

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());

    // A view cannot become its own ancestor.
    a->addSubview(b);
    // a already holds b, so this add would make each own the other. The call is ignored and a
    // stays without a superview.
    b->addSubview(a);
    EXPECT_EQ(a->superview(), nullptr);
}

TEST_F(ViewTreeTest, SubviewOrderOperations) {
    auto p = makeView(0, 0, 10, 10);
    auto v1 = makeView(0, 0, 1, 1), v2 = makeView(0, 0, 1, 1), v3 = makeView(0, 0, 1, 1), v4 = makeView(0, 0, 1, 1);
    p->addSubview(v1);
    p->addSubview(v2);
    p->insertSubview(v3, 0);
    EXPECT_EQ(order(*p), (std::vector<View*>{v3.get(), v1.get(), v2.get()}));
    p->bringSubviewToFront(*v3);
    EXPECT_EQ(order(*p), (std::vector<View*>{v1.get(), v2.get(), v3.get()}));
    p->sendSubviewToBack(*v2);
    EXPECT_EQ(order(*p), (std::vector<View*>{v2.get(), v1.get(), v3.get()}));
    p->insertSubviewAbove(v4, *v2);
    EXPECT_EQ(order(*p), (std::vector<View*>{v2.get(), v4.get(), v1.get(), v3.get()}));
    // From v2 v4 v1 v3 the view leaves its old slot and lands just below v3, giving v4 v1 v2 v3
    // with no second entry for v2.
    p->insertSubviewBelow(v2, *v3);  // an existing subview moves
    EXPECT_EQ(order(*p), (std::vector<View*>{v4.get(), v1.get(), v2.get(), v3.get()}));
    p->insertSubviewAbove(v4, *v3);
    EXPECT_EQ(order(*p), (std::vector<View*>{v1.get(), v2.get(), v3.get(), v4.get()}));
    // An index past the end is taken as the end, so 99 puts v1 in front.
    p->insertSubview(v1, 99);
    EXPECT_EQ(order(*p), (std::vector<View*>{v2.get(), v3.get(), v4.get(), v1.get()}));
}

TEST_F(ViewTreeTest, TagsClassTestsAndOwnership) {
    auto root = makeView(0, 0, 100, 100);
    auto inner = makeView(0, 0, 50, 50);
    auto label = std::make_shared<Label>();
    auto deep = makeView(0, 0, 1, 1);
    inner->setTag(7);
    deep->setTag(9);
    // deep and label share tag 9 on purpose, so that the lookup has to choose between them.
    label->setTag(9);
    root->addSubview(inner);
    inner->addSubview(deep);
    root->addSubview(label);
    EXPECT_EQ(root->viewWithTag(7), inner.get());
    EXPECT_EQ(root->viewWithTag(9), deep.get());  // depth first, in subview order
    // The search begins with the receiver, and a view whose tag was not set has tag 0, so the root
    // finds itself.
    EXPECT_EQ(root->viewWithTag(0), root.get());
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    EXPECT_EQ(root->subviewsOfType<Label>().size(), 1u);
    auto nested = std::make_shared<Label>();
    deep->addSubview(nested);
    // nested lies inside the subtree of inner, which is walked before label, so it comes first
    // although it was added last.
    EXPECT_EQ(root->descendantsOfType<Label>(), (std::vector<std::shared_ptr<Label>>{nested, label}));
    EXPECT_TRUE(label->isKindOf<View>());
    EXPECT_FALSE(inner->isKindOf<Label>());

    // Once the test drops its own pointer, only the tree keeps inner alive. label stays held by
    // the test and must outlive the root.
    std::weak_ptr<View> weakInner = inner;
    inner.reset();
    root.reset();  // the tree goes with its root; a subview held elsewhere loses its superview
    EXPECT_TRUE(weakInner.expired());
    EXPECT_EQ(label->superview(), nullptr);
}

TEST_F(ViewTreeTest, WindowHooksAndDisplayPass) {
    auto window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 568});
    auto container = makeView(0, 0, 100, 100);
    auto leaf = std::make_shared<HookView>(Rect{0, 0, 10, 10});
    // The container is in no window yet, so the leaf hears only the two superview hooks.
    container->addSubview(leaf);
    endTurn();
    EXPECT_EQ(leaf->draws, 0) << "no drawing outside a window";

    // The leaf's own superview does not change here, yet it hears the window hooks, because they
    // are passed down to the descendants.
    window->addSubview(container);
    EXPECT_EQ(leaf->window(), window.get());
    EXPECT_EQ(leaf->draws, 0) << "drawing waits for the end of the turn";
    endTurn();
    EXPECT_EQ(leaf->draws, 1);
    // Two requests within one turn are merged into a single draw.
    leaf->setNeedsDisplay();
    leaf->setNeedsDisplay();
    endTurn();
    EXPECT_EQ(leaf->draws, 2);

    container->removeFromSuperview();
    EXPECT_EQ(leaf->window(), nullptr);
    EXPECT_EQ(leaf->events, (std::vector<std::string>{"willSuper", "didSuper", "willWindow", "didWindow",
                                                      "willWindow(null)", "didWindow(null)"}));
}

TEST_F(ViewTreeTest, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = makeView(0, 0, 320, 480);
    auto wide = makeView(10, 10, 300, 50);
    wide->setAutoresizingMask(FlexibleWidth);
    auto tall = makeView(0, 100, 50, 300);
    tall->setAutoresizingMask(FlexibleHeight | FlexibleRightMargin);
    auto centred = makeView(110, 0, 100, 20);
    centred->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    auto pinnedRight = makeView(300, 0, 20, 20);
    pinnedRight->setAutoresizingMask(FlexibleLeftMargin);
    auto fixed = makeView(5, 5, 5, 5);
    for (auto& v : {wide, tall, centred, pinnedRight, fixed}) parent->addSubview(v);

    // The parent grows by 80 across and 100 down, and each mask names what takes up the change:
    // wide gets 300 + 80 = 380 and tall gets 300 + 100 = 400.
    parent->setFrame({0, 0, 400, 580});
    EXPECT_EQ(wide->frame(), (Rect{10, 10, 380, 50}));
    EXPECT_EQ(tall->frame(), (Rect{0, 100, 50, 400}));  // the right margin took the width change
    // Both margins are 110 and share the 80 equally, so x = 110 + 40 = 150 and the width stays.
    EXPECT_EQ(centred->frame(), (Rect{150, 0, 100, 20}));
    // Only the left margin may grow, so it takes the full 80: 300 + 80 = 380.
    EXPECT_EQ(pinnedRight->frame(), (Rect{380, 0, 20, 20}));
    EXPECT_EQ(fixed->frame(), (Rect{5, 5, 5, 5}));

    parent->setAutoresizesSubviews(false);
    // With autoresizing off, wide keeps its 380 although the parent is now only 100 wide.
    parent->setFrame({0, 0, 100, 100});
    EXPECT_EQ(wide->frame(), (Rect{10, 10, 380, 50}));
}

TEST_F(ViewTreeTest, FrameAccessors) {
    auto v = makeView(5, 6, 30, 40);
    // Setting an edge moves the view and keeps its size: x = 100 - 30 = 70, and below y = 100 - 40
    // = 60.
    v->setRight(100);
    EXPECT_EQ(v->frame(), (Rect{70, 6, 30, 40}));
    v->setBottom(100);
    EXPECT_EQ(v->frame(), (Rect{70, 60, 30, 40}));
    EXPECT_EQ(v->right(), 100);
    EXPECT_EQ(v->bottom(), 100);
    EXPECT_EQ(v->brPos(), (Point{100, 100}));
    // This is half the size, in the view's own coordinates: (30 / 2, 40 / 2). The centre within
    // the superview would be (85, 80).
    EXPECT_EQ(v->centerPos(), (Point{15, 20}));
    v->setWidth(50);
    v->setHeight(10);
    EXPECT_EQ(v->frame(), (Rect{70, 60, 50, 10}));
    v->setLeft(1);
    v->setTop(2);
    EXPECT_EQ(v->frame(), (Rect{1, 2, 50, 10}));
    v->setPosx(0.1f);
    v->setPosy(2.5f);
    EXPECT_EQ(v->left(), static_cast<double>(0.1f));  // single precision, as given
    EXPECT_NE(v->left(), 0.1);
    // 2.5 has an exact binary form, so unlike 0.1 it passes through single precision unchanged.
    EXPECT_EQ(v->top(), 2.5);
}

TEST_F(ViewTreeTest, CoordinateConversionIncludesScrollOffsets) {
    auto root = makeView(0, 0, 320, 480);
    auto scroller = makeView(10, 20, 100, 100);
    auto inner = makeView(5, 5, 10, 10);
    root->addSubview(scroller);
    scroller->addSubview(inner);
    // A bounds origin of y = 30 shifts the content up by 30, as scrolling does.
    scroller->setBounds({0, 30, 100, 100});
    // x = 1 + 5 + 10 = 16 and y = 1 + 5 - 30 + 20 = -4. With no target view the result is in the
    // coordinates of the top of the tree, here root.
    EXPECT_EQ(inner->convertPointTo({1, 1}, nullptr), (Point{16, -4}));
    EXPECT_EQ(root->convertPointTo({16, -4}, inner.get()), (Point{1, 1}));
    EXPECT_EQ(inner->convertPointFrom({16, -4}, root.get()), (Point{1, 1}));
}

}  // namespace view_tree_test
