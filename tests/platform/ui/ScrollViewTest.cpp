#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewDump.h"

namespace scroll_view_test {

using namespace ui;
using uitest::makeView;

class ScrollViewTest : public uitest::UiTest {};

// Records the delegate calls; `onScroll` may move the offset again.
class Recorder : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<double> offsets;
    std::function<void(ScrollView&)> onScroll;
    int depth = 0;
    int maxDepth = 0;

    void scrollViewDidScroll(ScrollView& s) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        offsets.push_back(s.contentOffset().x);
        calls.push_back("scroll " + dump::number(s.contentOffset().x));
        if (onScroll) onScroll(s);
        --depth;
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

// Five pages of 320 points, like a banner of three items with a copy at each end.
std::shared_ptr<ScrollView> pager(Recorder& rec) {
    auto s = std::make_shared<ScrollView>(Rect{0, 0, 320, 150});
    s->setPagingEnabled(true);
    s->setContentSize({1600, 150});
    s->setDelegate(&rec);
    return s;
}

// The banner's wrap: resting on a copy page jumps to the real page.
void wrapAtCopies(ScrollView& s) {
    const double x = s.contentOffset().x;
    if (x == 0)
        s.setContentOffset({960, 0});
    else if (x == 1280)
        s.setContentOffset({320, 0});
}

TEST_F(ScrollViewTest, AHandlerMayMoveTheOffsetFromInsideDidScroll) {
    Recorder rec;
    auto s = pager(rec);
    rec.onScroll = wrapAtCopies;
    s->setContentOffset({320, 0});
    s->setContentOffset({0, 0});
    EXPECT_EQ(rec.offsets, (std::vector<double>{320, 0, 960}));
    EXPECT_EQ(rec.maxDepth, 2) << "the jump's call runs inside the first";
    EXPECT_EQ(s->contentOffset(), (Point{960, 0}));
    s->setContentOffset({960, 0});  // no change, no call
    EXPECT_EQ(rec.offsets.size(), 3u);
}

TEST_F(ScrollViewTest, AnimatedScrollArrivesAfterItsDuration) {
    Recorder rec;
    auto s = pager(rec);
    s->setContentOffset({960, 0});
    rec.calls.clear();
    rec.onScroll = wrapAtCopies;
    s->setContentOffset({1280, 0}, true);
    loop().advance(0.29);
    EXPECT_EQ(s->contentOffset().x, 960);
    EXPECT_TRUE(s->isScrollAnimating());
    loop().advance(0.01);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"scroll 1280", "scroll 320", "didEndScrollingAnimation"}));
    EXPECT_EQ(s->contentOffset().x, 320);

    s->setContentOffset({640, 0}, true);  // a plain set stops a running animation
    s->setContentOffset({0, 0});
    loop().advance(1);
    EXPECT_EQ(s->contentOffset().x, 960);
    EXPECT_EQ(rec.calls.back(), "scroll 960");
}

TEST_F(ScrollViewTest, PagedDragSettlesOnTheNearestPage) {
    Recorder rec;
    auto s = pager(rec);
    s->setContentOffset({320, 0});
    struct Case {
        double finger;  // horizontal travel of the finger
        double rest;
    };
    for (const Case c : {Case{-100, 320}, Case{-170, 640}, Case{150, 320}, Case{-10, 320}}) {
        s->setContentOffset({320, 0});
        rec.calls.clear();
        s->beginDragging();
        s->dragBy({c.finger, 7});  // the view scrolls sideways only
        EXPECT_EQ(s->contentOffset(), (Point{320 - c.finger, 0}));
        s->endDragging({c.finger * 10, 0});
        loop().advance(ScrollView::kScrollAnimationDuration);
        EXPECT_EQ(s->contentOffset().x, c.rest) << c.finger;
        EXPECT_FALSE(s->isDecelerating());
    }
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"willBeginDragging", "scroll 330", "didEndDragging decelerate",
                                                   "willBeginDecelerating", "scroll 320", "didEndDecelerating"}));

    // A drag that ends exactly on a page does not decelerate.
    rec.calls.clear();
    s->beginDragging();
    s->dragBy({320, 0});
    s->endDragging();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"willBeginDragging", "scroll 0", "didEndDragging"}));
}

TEST_F(ScrollViewTest, DraggingWithoutPagingDeceleratesWithinTheContent) {
    Recorder rec;
    auto s = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    s->setContentSize({320, 1000});
    s->setDelegate(&rec);
    s->beginDragging();
    s->dragBy({0, -100});
    s->endDragging({0, -1000});  // travels on by 300
    loop().advance(0.3);
    EXPECT_EQ(s->contentOffset(), (Point{0, 400}));
    s->beginDragging();
    s->dragBy({0, -400});
    s->endDragging({0, -5000});  // stops at the end of the content
    loop().advance(0.3);
    EXPECT_EQ(s->contentOffset(), (Point{0, 520}));

    s->setBounces(false);
    s->beginDragging();
    s->dragBy({0, 900});
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));
    s->endDragging();
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, TouchesDragTheContentAndCancelTheButtonUnderTheFinger) {
    Recorder rec;
    auto root = makeView(0, 0, 320, 480);
    auto page = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});  // scrolls vertically
    page->setContentSize({320, 2000});
    auto strip = pager(rec);  // scrolls sideways, inside the page
    root->addSubview(page);
    page->addSubview(strip);
    auto tile = std::make_shared<Button>(Rect{0, 0, 320, 150});
    strip->addSubview(tile);
    int tileTaps = 0;
    tile->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++tileTaps; });

    pan(*root, {200, 75}, {-320, 0});
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_EQ(page->contentOffset().y, 0);
    EXPECT_EQ(tileTaps, 0);

    pan(*root, {200, 75}, {0, -200});  // mostly up and down: the page scrolls, the strip does not
    loop().advance(1);
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_GE(page->contentOffset().y, 200);

    page->setContentOffset({0, 0});
    strip->setContentOffset({0, 0});
    tap(*tile);
    EXPECT_EQ(tileTaps, 1);
}

}  // namespace scroll_view_test
