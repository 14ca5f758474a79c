/*
 * Checks where a scroll view comes to rest and which delegate calls it makes on the way, driving
 * it by code, by direct drag calls and by simulated touches. Recorder logs the calls as strings
 * and can move the offset again from inside one, which is how the wrap of a looping banner is
 * tried. Tests move time on with loop().advance, so an animation can be looked at just before it
 * ends and again at its end. The last test takes a strip of a hundred thousand tiles through a
 * series of offsets and counts the views its data source had to make.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TileStripView.h"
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

    // The offset is logged before `onScroll` runs, so an outer call comes before the nested one it
    // causes. `depth` goes up before the handler and down after it; a jump made inside the handler
    // therefore shows as a `maxDepth` of 2.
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
    // The view gets a bare address, so tests declare the recorder before the view; locals are
    // destroyed in reverse order and the recorder goes last.
    s->setDelegate(&rec);
    return s;
}

// The banner's wrap: resting on a copy page jumps to the real page.
void wrapAtCopies(ScrollView& s) {
    // Read once, before any jump. The jump calls the delegate again, but 960 and 320 match neither
    // test below, so the nesting ends after one level.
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
    // Offset 0 is a copy page: the call for 0 is logged, then the handler sets 960, whose own call
    // runs before the first has returned.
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
    // The starting page is set before the handler is installed and its call is cleared, so the log
    // below holds the animation alone.
    s->setContentOffset({960, 0});
    rec.calls.clear();
    rec.onScroll = wrapAtCopies;
    s->setContentOffset({1280, 0}, true);
    // Just short of the end the offset still reads 960: the animation does not move it in steps,
    // it arrives in one go.
    loop().advance(0.29);
    EXPECT_EQ(s->contentOffset().x, 960);
    EXPECT_TRUE(s->isScrollAnimating());
    loop().advance(0.01);
    // Arrival makes a single scroll call, the handler wraps 1280 to 320 inside it, and the end of
    // the animation is reported after both.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"scroll 1280", "scroll 320", "didEndScrollingAnimation"}));
    EXPECT_EQ(s->contentOffset().x, 320);

    s->setContentOffset({640, 0}, true);  // a plain set stops a running animation
    // The set to 0 wraps to 960 at once. Had the animation to 640 survived, the second that
    // follows would have left 640 as the offset and a later entry in the log.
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
    // The drag leaves the offset at 320 less the travel: 420 is nearest to 320, 490 is past the
    // midpoint 480 and goes to 640, 170 is past 160 and returns to 320, and 330 returns to 320.
    for (const Case c : {Case{-100, 320}, Case{-170, 640}, Case{150, 320}, Case{-10, 320}}) {
        s->setContentOffset({320, 0});
        rec.calls.clear();
        s->beginDragging();
        s->dragBy({c.finger, 7});  // the view scrolls sideways only
        EXPECT_EQ(s->contentOffset(), (Point{320 - c.finger, 0}));
        // The speed does not choose the page. Without paging, -1000 would carry 420 on by 300 to
        // 720, nearest to 640, yet the first case rests on 320.
        s->endDragging({c.finger * 10, 0});
        loop().advance(ScrollView::kScrollAnimationDuration);
        EXPECT_EQ(s->contentOffset().x, c.rest) << c.finger;
        EXPECT_FALSE(s->isDecelerating());
    }
    // The log is cleared in each round, so this is the last case alone: 10 points to 330, then
    // back to 320.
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
    // 100 from the drag and 300 from the speed make 400, short of the limit of 1000 - 480 = 520.
    s->endDragging({0, -1000});  // travels on by 300
    loop().advance(0.3);
    EXPECT_EQ(s->contentOffset(), (Point{0, 400}));
    s->beginDragging();
    s->dragBy({0, -400});
    s->endDragging({0, -5000});  // stops at the end of the content
    loop().advance(0.3);
    EXPECT_EQ(s->contentOffset(), (Point{0, 520}));

    // Without bounces the limit holds during the drag itself: 520 - 900 would be -380, and the
    // offset reads 0 before the finger lifts.
    s->setBounces(false);
    s->beginDragging();
    s->dragBy({0, 900});
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));
    s->endDragging();
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));
}

// The largest offset is the content height less the view height, and never less than the smallest,
// which is minus the top inset. Each case starts at the limit of 520, so a lower limit has to pull
// the offset back: 1000 - 900 gives 100, 600 - 480 gives 120.
TEST_F(ScrollViewTest, AtRestAChangeOfSizeBringsTheOffsetBackWithinTheContent) {
    struct Case {
        const char* change;
        std::function<void(ScrollView&)> apply;
        Point offset;
    };
    const std::vector<Case> cases = {
        {"the view grows",
         [](ScrollView& s) {
             s.setFrame({0, 0, 320, 900});
         },
         {0, 100}},
        {"the view grows past the content",
         [](ScrollView& s) {
             s.setFrame({0, 0, 320, 1200});
         },
         {0, 0}},
        {"the content shrinks",
         [](ScrollView& s) {
             s.setContentSize({320, 600});
         },
         {0, 120}},
        {"the content shrinks below an inset",
         [](ScrollView& s) {
             s.setContentInset({30, 0, 0, 0});
             // The limit would be 100 - 480 = -380, below the smallest offset of -30 that the
             // inset allows, so -30 wins.
             s.setContentSize({320, 100});
         },
         {0, -30}},
        {"the view and the content do not change",
         [](ScrollView& s) {
             // Only the origin moves, which leaves the limits as they were.
             s.setFrame({10, 0, 320, 480});
         },
         {0, 520}},
    };
    for (const auto& c : cases) {
        auto s = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
        s->setContentSize({320, 1000});
        s->setContentOffset({0, 520});
        c.apply(*s);
        EXPECT_EQ(s->contentOffset(), c.offset) << c.change;
    }

    // A drag in progress keeps where the finger left it.
    auto s = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    s->setContentSize({320, 1000});
    s->beginDragging();
    s->dragBy({0, 100});
    // Offset -100 lies outside the content, and a resize at rest would correct it. During a drag
    // the correction waits until the finger lifts.
    s->setFrame({0, 0, 320, 600});
    EXPECT_EQ(s->contentOffset(), (Point{0, -100}));
    EXPECT_FALSE(s->isAtRest());
    s->endDragging();
    loop().advance(0.3);
    EXPECT_EQ(s->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(s->isAtRest());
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

    // The drag begins on the tile, which covers the strip's first page. The strip takes the touch
    // over, so the button must not count a tap when the finger lifts.
    pan(*root, {200, 75}, {-320, 0});
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_EQ(page->contentOffset().y, 0);
    EXPECT_EQ(tileTaps, 0);

    pan(*root, {200, 75}, {0, -200});  // mostly up and down: the page scrolls, the strip does not
    loop().advance(1);
    EXPECT_EQ(strip->contentOffset().x, 320);
    // Only a lower bound, since the page may travel on after the finger lifts.
    EXPECT_GE(page->contentOffset().y, 200);

    // Both offsets go back so that the tile lies at the top of the page again, in reach of the
    // tap.
    page->setContentOffset({0, 0});
    strip->setContentOffset({0, 0});
    tap(*tile);
    EXPECT_EQ(tileTaps, 1);
}

// Tiles tagged with their index; counts the views it makes.
class Tiles : public TileStripDataSource {
public:
    std::int64_t count = 100000;
    int made = 0;
    std::int64_t numberOfTiles(TileStripView&) override { return count; }
    ViewPtr tileAtIndex(TileStripView& strip, std::int64_t index) override {
        // A waiting tile is taken first and a new one made only when there is none, so `made` is
        // the number of views in existence, not the number of requests.
        ViewPtr tile = strip.dequeueReusableTile();
        if (!tile) {
            tile = std::make_shared<View>();
            ++made;
        }
        // Set on reused tiles too, which would otherwise keep the index they had before.
        tile->setTag(index);
        return tile;
    }
};

TEST_F(ScrollViewTest, AStripOfTilesHasViewsOnlyForTheTilesOnShow) {
    auto tiles = std::make_shared<Tiles>();
    auto strip = std::make_shared<TileStripView>(130, Size{120, 130}, Rect{0, 0, 310, 155});
    strip->setDataSource(tiles);
    strip->setContentSize({130.0 * 100000, 0});
    struct Case {
        double offset;
        std::vector<std::int64_t> shown;
    };
    // 12,999,690. Tile 99997 spans 12,999,610 to 12,999,730, so its last 40 points still show
    // there.
    const double end = 130.0 * 100000 - 310;
    const std::vector<Case> cases = {
        {0, {0, 1, 2}},
        {100, {0, 1, 2, 3}},               // tile 3 begins 20 points before the right edge
        {120, {1, 2, 3}},                  // tile 0 ends at the left edge
        {6499900, {49999, 50000, 50001}},  // the gap after 50001 at the right edge
        {end, {99997, 99998, 99999}},      // the end
        {0, {0, 1, 2}},                    // and back
    };
    // Weak pointers, so that this list does not keep the tiles alive for the check at the end.
    std::vector<std::weak_ptr<View>> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        strip->setContentOffset({c.offset, 0});
        EXPECT_EQ(strip->indexesOfVisibleTiles(), c.shown);
        for (std::int64_t index : c.shown) {
            auto tile = strip->tileAtIndex(index);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->tag(), index);
            EXPECT_EQ(tile->frame(), (Rect{130.0 * static_cast<double>(index), 0, 120, 130}));
            EXPECT_EQ(tile->superview(), strip.get());
            seen.push_back(tile);
        }
        EXPECT_EQ(strip->subviews().size(), c.shown.size()) << "tiles that left wait outside the strip";
    }
    // Offset 100 shows four tiles at once, the most of any case. The last case shows three of
    // those views, which leaves one waiting.
    EXPECT_EQ(tiles->made, 4) << "no more views than tiles on show at once";
    EXPECT_EQ(strip->reusePoolSize(), 1u);

    // A reload of two tiles fills the tiles on show anew and keeps the others waiting.
    tiles->count = 2;
    strip->reloadData();
    // The three tiles on show join the one waiting, and two of the four are taken again, so two
    // stay in the pool and none is made.
    EXPECT_EQ(strip->indexesOfVisibleTiles(), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(strip->tileAtIndex(1)->tag(), 1);
    EXPECT_EQ(strip->reusePoolSize(), 2u);
    EXPECT_EQ(tiles->made, 4);
    // Drops the test's own hold on the strip; the tiles fetched in the loop went out of scope
    // there.
    strip.reset();
    endTurn();
    for (const auto& tile : seen) EXPECT_TRUE(tile.expired()) << "the strip holds its tiles alone";
}

}  // namespace scroll_view_test
