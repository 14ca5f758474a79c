/*
 * Drives the endless banner and its page dots on a virtual clock. The banner asks a block for its
 * pages, with a copy of the last item in front and a copy of the first behind, and tells a second
 * block which item it rests on; both blocks write into the fixture's lists. Tests configure the
 * banner first, then start the slide and move the clock to just before and just after a tick. When
 * a copy is reached the banner jumps to the real page, and the move block hears the same item
 * twice.
 */
#include <gtest/gtest.h>

#include "shell/ZRPageControl.h"
#include "shell/ZRScrollView.h"
#include "tests/shell/ShellViewFixture.h"

namespace banner_scroll_view_test {

using shelltest::ShellViewTest;
using Indices = std::vector<std::int64_t>;

class BannerScrollViewTest : public ShellViewTest {
protected:
    // Both blocks capture the fixture and write to its lists. The banner is put under root, which
    // places it in the window, and it stays unconfigured until the test sets a count.
    std::shared_ptr<ZRScrollView> makeBanner(double period = 4.0) {
        auto banner = std::make_shared<ZRScrollView>(
            ui::Rect{0, 0, 320, 160}, period,
            [this](std::int64_t index) {
                fetched.push_back(index);
                auto page = std::make_shared<ui::View>();
                // The tag carries the item number, so a test can tell which item a page shows:
                // item 2 has tag 102.
                page->setTag(100 + index);
                return page;
            },
            [this](std::int64_t index) { moved.push_back(index); });
        root->addSubview(banner);
        return banner;
    }
    // Hands over what was heard since the last call and leaves the list empty, so each check sees
    // only its own step.
    Indices takeMoved() { return std::exchange(moved, {}); }
    // Moves the clock to `seconds` after `start`.
    void advanceTo(double start, double seconds) { loop().advance(start + seconds - loop().now()); }

    Indices fetched;
    Indices moved;
};

TEST_F(BannerScrollViewTest, ConfigurationLaysOutTheWrappedPagesAndRestsOnTheFirstItem) {
    auto banner = makeBanner();
    EXPECT_TRUE(banner->isPagingEnabled());
    EXPECT_TRUE(fetched.empty()) << "nothing before the first configuration";
    EXPECT_EQ(banner->animationTimer(), nullptr);

    banner->configureForScrollView(3);
    // Three items make 3 + 2 = 5 pages: the last item, then 0, 1 and 2, then the first again.
    EXPECT_EQ(fetched, (Indices{2, 0, 1, 2, 0}));
    ASSERT_EQ(banner->contentViews().size(), 5u);
    for (std::size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(banner->contentViews()[p]->frame(), (ui::Rect{320.0 * static_cast<double>(p), 0, 320, 160}));
        EXPECT_EQ(banner->contentViews()[p]->tag(), 100 + fetched[p]);
    }
    EXPECT_EQ(banner->contentSize(), (ui::Size{1600, 160}));
    // Page 0 is the copy of the last item, so the first item rests on page 1 at x = 320.
    EXPECT_EQ(banner->contentOffset(), (ui::Point{320, 0}));
    // Counts pages with the copies included, so page 1 is item 0, while totalPageCount counts the
    // items alone.
    EXPECT_EQ(banner->currentPageIndex(), 1u);
    EXPECT_EQ(banner->totalPageCount(), 3u);
    EXPECT_EQ(takeMoved(), Indices{0});

    // A new configuration replaces every page and again tells the first item.
    fetched.clear();
    banner->configureForScrollView(2);
    EXPECT_EQ(fetched, (Indices{1, 0, 1, 0}));
    // 2 + 2 = 4 pages: the five earlier ones were taken out of the view, not just forgotten.
    EXPECT_EQ(banner->subviews().size(), 4u);
    EXPECT_EQ(banner->contentSize(), (ui::Size{1280, 160}));
    EXPECT_EQ(takeMoved(), Indices{0});
}

TEST_F(BannerScrollViewTest, TheTimerTurnsEveryFourSecondsAndWrapsToTheFirstItem) {
    auto banner = makeBanner();
    banner->configureForScrollView(3);
    takeMoved();
    // Taken right before the slide starts, since the ticks are counted from that moment.
    const double start = loop().now();
    banner->startSlide();

    // Each tick scrolls one page right in 0.3 s; from the last item it reaches the copy of the
    // first and jumps back to page 1, and the move block hears 0 twice.
    struct Step {
        double offset;
        Indices heard;
    };
    // From x = 960 (item 2) the third tick scrolls to 1280, the copy of item 0, which is heard
    // once; the jump back to 320 is heard again.
    const Step steps[] = {{640, {1}}, {960, {2}}, {320, {0, 0}}, {640, {1}}, {960, {2}}, {320, {0, 0}}};
    double tick = 0;
    for (const auto& step : steps) {
        tick += 4.0;
        SCOPED_TRACE(tick);
        // One millisecond before the tick the banner must still be at rest, which pins the period
        // from both sides.
        advanceTo(start, tick - 0.001);
        EXPECT_FALSE(banner->isScrollAnimating());
        advanceTo(start, tick);
        EXPECT_TRUE(banner->isScrollAnimating());
        advanceTo(start, tick + 0.3);
        EXPECT_EQ(banner->contentOffset().x, step.offset);
        EXPECT_EQ(takeMoved(), step.heard);
    }
}

TEST_F(BannerScrollViewTest, DraggingBackFromTheFirstItemWrapsToTheLast) {
    auto banner = makeBanner();
    banner->configureForScrollView(3);
    takeMoved();
    const double start = loop().now();
    banner->startSlide();

    advanceTo(start, 1);
    banner->beginDragging();
    // Dragging right lowers the offset: 320 - 100 = 220, which is no page boundary.
    banner->dragBy({100, 0});
    EXPECT_EQ(banner->contentOffset().x, 220);
    EXPECT_TRUE(moved.empty()) << "between pages nothing is heard";
    // 220 - 220 = 0 reaches page 0. The jump to the real last page, 3 * 320 = 960, makes item 2
    // heard a second time.
    banner->dragBy({220, 0});
    EXPECT_EQ(banner->contentOffset().x, 960) << "page 0 is the copy of the last item";
    EXPECT_EQ(banner->currentPageIndex(), 3u);
    EXPECT_EQ(takeMoved(), (Indices{2, 2}));
    banner->endDragging();

    // The drag moved the next tick to 4.0 s after it began; that tick wraps to the first item.
    advanceTo(start, 5 - 0.001);
    EXPECT_FALSE(banner->isScrollAnimating());
    // The tick at 5.0 goes from 960 to 1280 in 0.3 s and then jumps to 320.
    advanceTo(start, 5.3);
    EXPECT_EQ(banner->contentOffset().x, 320);
    EXPECT_EQ(takeMoved(), (Indices{0, 0}));
}

TEST_F(BannerScrollViewTest, ADragPostponesTheNextTickByAFullPeriod) {
    auto banner = makeBanner();
    banner->configureForScrollView(3);
    const double start = loop().now();
    banner->startSlide();
    advanceTo(start, 4.3);  // first tick at 4.0
    EXPECT_EQ(banner->contentOffset().x, 640);

    // Just before the tick due at 8.0. A drag without any movement is enough to move it to 7.9 +
    // 4.0 = 11.9.
    advanceTo(start, 7.9);
    banner->beginDragging();
    banner->endDragging();
    struct Check {
        double at;
        bool turning;
    };
    // Next ticks at 11.9 (not 8.0), then every 4.0 s from there.
    const Check checks[] = {{8.0, false}, {11.899, false}, {11.9, true}, {15.899, false}, {15.9, true}};
    for (const auto& c : checks) {
        advanceTo(start, c.at);
        EXPECT_EQ(banner->isScrollAnimating(), c.turning) << c.at;
    }
    // The turn begun at 15.9 ends at 16.2, so the test does not stop in the middle of it.
    advanceTo(start, 16.2);
}

// A screen over the banner's takes it out of the window: it stands still there, and a full
// period after its return it turns again; a slide started while it is away waits too.
TEST_F(BannerScrollViewTest, OutOfTheWindowTheBannerWaitsAndTurnsAPeriodAfterItsReturn) {
    auto banner = makeBanner();
    banner->configureForScrollView(3);
    takeMoved();
    const double start = loop().now();
    banner->startSlide();
    advanceTo(start, 4.3);
    EXPECT_EQ(takeMoved(), Indices{1});

    // holder belongs to no window; adding the banner to it moves the banner out of root.
    auto holder = std::make_shared<ui::View>();
    holder->addSubview(banner);  // out of the window
    advanceTo(start, 30);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(banner->contentOffset().x, 640);
    banner->startSlide();
    advanceTo(start, 40);
    EXPECT_TRUE(moved.empty()) << "a slide started out of the window waits as well";

    // The return is at 40, so the next tick falls at 44.0 and its turn is over by 44.3. The page
    // left at 640 goes on to 960, item 2.
    root->addSubview(banner);
    advanceTo(start, 43.999);
    EXPECT_FALSE(banner->isScrollAnimating());
    advanceTo(start, 44.3);
    EXPECT_EQ(takeMoved(), Indices{2});
    advanceTo(start, 48.3);
    EXPECT_EQ(takeMoved(), (Indices{0, 0}));
}

TEST_F(BannerScrollViewTest, OffsetsBetweenPagesChangeNothing) {
    auto banner = makeBanner();
    banner->configureForScrollView(3);
    takeMoved();
    struct Case {
        double x;
        std::size_t page;
        Indices heard;
    };
    // Offsets are truncated to whole points before the test.
    const Case cases[] = {{330.5, 1, {}}, {640.4, 2, {1}}, {700, 2, {}}, {-0.5, 3, {2, 2}}};
    // The cases build on one another, since the page stays when nothing matches. 330 and 700 are
    // no multiples of 320 and change nothing, and 640.4 becomes 640, page 2. -0.5 is cut towards
    // zero, not down to -1, so it reaches page 0 and wraps to page 3.
    for (const auto& c : cases) {
        banner->setContentOffset({c.x, 0});
        EXPECT_EQ(banner->currentPageIndex(), c.page) << c.x;
        EXPECT_EQ(takeMoved(), c.heard) << c.x;
    }
}

TEST_F(BannerScrollViewTest, OneItemAlwaysTellsZero) {
    auto banner = makeBanner();
    banner->configureForScrollView(1);
    // One item still gets both copies: 1 + 2 = 3 pages, each showing item 0.
    EXPECT_EQ(fetched, (Indices{0, 0, 0}));
    EXPECT_EQ(banner->contentSize(), (ui::Size{960, 160}));
    const double start = loop().now();
    banner->startSlide();
    for (int tick = 1; tick <= 3; ++tick) {
        advanceTo(start, 4.0 * tick + 0.3);
        EXPECT_EQ(banner->contentOffset().x, 320);
    }
    // One call comes from the configuration and two from each of the three ticks, one on reaching
    // the copy and one on the jump back: 1 + 3 * 2 = 7.
    EXPECT_EQ(moved, (Indices{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BannerScrollViewTest, NoItemsShowNoPagesAndTicksDoNothing) {
    auto banner = makeBanner();
    // With no items there is nothing to copy, so no wrap pages are made either.
    banner->configureForScrollView(0);
    EXPECT_TRUE(fetched.empty());
    EXPECT_TRUE(banner->subviews().empty());
    EXPECT_EQ(banner->contentSize().width, 0);
    banner->startSlide();
    // Long enough for the ticks at 4, 8 and 12 s, none of which may scroll or report.
    loop().advance(12.5);
    EXPECT_EQ(banner->contentOffset(), ui::Point{});
    EXPECT_FALSE(banner->isScrollAnimating());
    EXPECT_TRUE(moved.empty());

    // Items arrive later: the view comes back to life.
    banner->configureForScrollView(2);
    EXPECT_EQ(takeMoved(), Indices{0});
}

TEST_F(BannerScrollViewTest, TheTimerEndsWithTheView) {
    std::weak_ptr<foundation::Timer> timer;
    {
        // The inner scope drops the last pointer to the banner at its end, so what follows sees
        // the state after its destruction.
        auto banner = makeBanner();
        banner->configureForScrollView(3);
        banner->startSlide();
        timer = banner->animationTimer();
        banner->startSlide();
        // The weak pointer expires at once, so nothing besides the banner kept the old timer
        // alive.
        EXPECT_TRUE(timer.expired()) << "a new slide replaces the timer";
        timer = banner->animationTimer();
        banner->removeFromSuperview();
    }
    EXPECT_TRUE(timer.expired());
    EXPECT_EQ(loop().pendingCount(), 0u);
}

class PageControlTest : public ShellViewTest {};

TEST_F(PageControlTest, DotsAreFivePointsThreeApartAndTheCurrentOneIsYellow) {
    struct Case {
        std::size_t dots;
        double width;
    };
    // n dots take 5n + 3(n - 1) points, so three need 15 + 6 = 21. No dots give 0, not the -3 of
    // the formula.
    const Case cases[] = {{0, 0}, {1, 5}, {3, 21}, {5, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dots);
        // The given size of 60 by 20 is replaced by that of the dots; only the origin is kept.
        ZRPageControl control(ui::Rect{100, 140, 60, 20});
        control.setNumberOfPage(c.dots);
        EXPECT_EQ(control.frame(), (ui::Rect{100, 140, c.width, 5}));
        ASSERT_EQ(control.pointArray().size(), c.dots);
        EXPECT_EQ(control.subviews().size(), c.dots);
        for (std::size_t i = 0; i < c.dots; ++i) {
            EXPECT_EQ(control.pointArray()[i]->frame(), (ui::Rect{8.0 * static_cast<double>(i), 0, 5, 5}));
            EXPECT_EQ(control.pointArray()[i]->image()->name(), "point_gray") << "no dot marked yet";
        }
    }

    ZRPageControl control;
    control.setNumberOfPage(5);
    // Pages count from 0, so 2 marks the third dot.
    control.setCurrentPage(2);
    std::vector<std::string> names;
    for (const auto& dot : control.pointArray()) names.push_back(dot->image()->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"point_gray", "point_gray", "point_yellow", "point_gray", "point_gray"}));

    // Fewer dots replace the old ones; the page is marked again only when set.
    control.setNumberOfPage(2);
    EXPECT_EQ(control.subviews().size(), 2u);
    EXPECT_EQ(control.pointArray()[1]->image()->name(), "point_gray");
    control.setCurrentPage(1);
    EXPECT_EQ(control.pointArray()[1]->image()->name(), "point_yellow");
    EXPECT_EQ(control.pointArray()[0]->image()->name(), "point_gray");
}

}  // namespace banner_scroll_view_test
