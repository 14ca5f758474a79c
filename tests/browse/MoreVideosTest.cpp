// The more-videos list of a home row: paging by pull-up, the empty page that ends it, a pull-up
// while a page is on its way, failures, the unit page of a row, and a long list that leaves no
// trace once the screen is gone.
#include <algorithm>
#include <memory>
#include <set>

#include "browse/HomeCategoryTableViewCell.h"
#include "browse/MoreVideosViewController.h"
#include "browse/UnitDetailViewController.h"
#include "shell/VideoTableViewCell.h"
#include "platform/ui/RefreshControl.h"
#include "tests/browse/HomeFixture.h"

namespace apptest {
namespace more_videos_test {

// `count` videos "m<start + i>".
std::string pageReply(int start, int count) {
    // The numbers run on from `start`, so page(0, 10) followed by page(10, 7) gives videos 0 to 16
    // with no gap and no repeat.
    Json videos = Json::array();
    for (int i = 0; i < count; ++i) videos.push_back(videoJson("m", start + i, "00FF00"));
    return dataReply({{"video_list", videos}});
}

// A test queues its replies first, then opens the list, because the list asks for its first page
// by itself. The later pages come from pulls on the footer.
class MoreVideosTest : public HomeTest {
protected:
    // The replies of the next page requests, in order.
    void queuePages(std::vector<testsupport::ServiceReply> replies) {
        // The script runs on later requests and captures `this`, so the replies must live in the
        // fixture and not in a local of the test.
        pages_ = std::move(replies);
        service().setScript(kMoreVideosPath, [this](const testsupport::RecordedRequest&) {
            // Once the queue is used up, a request gets an empty page, which the list takes as its
            // end. A test may therefore pull once more than it queued.
            if (pages_.empty()) return testsupport::ServiceReply{200, "text/html", pageReply(0, 0)};
            // The reply is copied out before the erase, which destroys the element in the queue.
            auto reply = pages_.front();
            pages_.erase(pages_.begin());
            return reply;
        });
    }
    static testsupport::ServiceReply page(int start, int count, double delay = 0) {
        return {200, "text/html", pageReply(start, count), delay};
    }

    // Opens the home page and taps "更多" of its first category row.
    MoreVideosViewController* openList() {
        setCategories(1);
        openHome();
        auto row = std::dynamic_pointer_cast<HomeCategoryTableViewCell>(
            home()->recommendTableView().cellForRowAtIndexPath({0, 1}));
        // The check on `row` comes first, so a cell of another type fails the test without being
        // dereferenced.
        EXPECT_TRUE(row && tapOn(*row->moreButton()));
        loop().advance(1.0);  // the push
        return list();
    }
    // Gives null when another kind of screen is on top, so tests check the result of openList()
    // before they use it.
    MoreVideosViewController* list() const {
        return dynamic_cast<MoreVideosViewController*>(stack(0)->topViewController());
    }
    // Looks the list up anew on each call and dereferences it, so it may be called only while the
    // list is the top screen.
    ui::RefreshFooter& footer() const { return *ui::RefreshFooter::of(*list()->tableView()); }
    std::vector<Json> pageRequests() {
        std::vector<Json> out;
        for (const auto& r : service().requestsTo(kMoreVideosPath)) out.push_back(bodyOf(r));
        return out;
    }
    // `expectRequests` is the total since the test began, with the first page counted: the first
    // pull-up passes 2, the next 3.
    void pullUp(std::size_t expectRequests) {
        footer().pull();
        waitForRequests(kMoreVideosPath, expectRequests);
    }

private:
    std::vector<testsupport::ServiceReply> pages_;
};

TEST_F(MoreVideosTest, PagesAppendUntilAnEmptyPageEndsTheList) {
    // The start index follows the videos held, not a page number: 0, then 10, then 10 + 7 = 17.
    // The short second page does not end the list; the empty third one does.
    queuePages({page(0, 10), page(10, 7), page(17, 0)});
    auto* more = openList();
    ASSERT_NE(more, nullptr);
    waitForRequests(kMoreVideosPath, 1);
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(more->tableView()->rowHeight(), 80);
    EXPECT_EQ(more->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);

    pullUp(2);
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 17);
    EXPECT_FALSE(footer().isRefreshing());

    pullUp(3);
    EXPECT_EQ(toastText(*more), "没有更多视频了");
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 17) << "the rows stay";

    // Every page asks from the videos held, ten at a time, for the row's id.
    const auto bodies = pageRequests();
    // This must stop the test on a mismatch, since the loop below reads `starts`, which has three
    // entries.
    ASSERT_EQ(bodies.size(), 3u);
    const std::int64_t starts[] = {0, 10, 17};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i]["start_index"], starts[i]) << i;
        EXPECT_EQ(bodies[i]["page_size"], 10) << i;
        EXPECT_EQ(bodies[i]["raster_id"], "id-c0") << i;
    }
    // After the end a pull-up asks again from the same place.
    pullUp(4);
    // The queue is empty by now, so the fallback page answers. No video was added, and the start
    // stays at 17.
    EXPECT_EQ(pageRequests().back()["start_index"], 17);
}

TEST_F(MoreVideosTest, PullUpWhileAPageIsOnItsWayIsIgnored) {
    // The first page is held back; a pull-up meanwhile sends nothing and ends at once.
    auto first = page(0, 10);
    // The mark has to be set before `first` is copied into the queue.
    first.held = true;
    queuePages({first, page(10, 10)});
    auto* more = openList();
    ASSERT_TRUE(more->moreVideoArray().empty()) << "the first page is still on its way";
    // Pulls the footer directly, because pullUp() would wait for a request that must not come.
    footer().pull();
    EXPECT_FALSE(footer().isRefreshing());
    // A result of 1 shows that a single reply was being held, so the pull-up added no request of
    // its own.
    ASSERT_EQ(service().release(kMoreVideosPath), 1u);
    waitForRequests(kMoreVideosPath, 1);
    EXPECT_EQ(service().requestsTo(kMoreVideosPath).size(), 1u);
    EXPECT_EQ(more->moreVideoArray().size(), 10u) << "the page is appended once";

    pullUp(2);
    EXPECT_EQ(pageRequests().back()["start_index"], 10);
    EXPECT_EQ(more->moreVideoArray().size(), 20u);
    // Index 19 is the last video of the second page, which holds numbers 10 to 19.
    EXPECT_EQ(more->moreVideoArray()[19].video_id, "mv19");
}

TEST_F(MoreVideosTest, FailuresShowTheirMessageAndKeepTheVideos) {
    // Three outcomes in turn: an error inside a 200 reply, whose own message is shown, a good page
    // of four, and a 503 without a body, which gives the general network message.
    queuePages({{200, "text/html", R"({"error_code":3,"error_message":"列表暂不可用"})", 0.3},
                page(0, 4),
                {503, "text/html", ""}});
    auto* more = openList();
    waitForRequests(kMoreVideosPath, 1);
    EXPECT_EQ(toastText(*more), "列表暂不可用");
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(footer().state(), ui::RefreshControl::State::Idle) << "the control did not start the request";

    pullUp(2);
    ASSERT_EQ(more->moreVideoArray().size(), 4u);
    settle();
    pullUp(3);
    EXPECT_EQ(toastText(*more), "网络连接失败,请检查网络连接");
    EXPECT_EQ(more->moreVideoArray().size(), 4u);
    EXPECT_FALSE(footer().isRefreshing());
}

TEST_F(MoreVideosTest, RowsShowTheSharedVideoRowAndOpenTheUnitPage) {
    queuePages({page(0, 5)});
    auto* more = openList();
    waitForRequests(kMoreVideosPath, 1);
    // This list has no heading row, so row 3 is video 3.
    auto row = std::dynamic_pointer_cast<VideoTableViewCell>(more->tableView()->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->videoTitleLabel()->text(), "m video 3");
    EXPECT_EQ(row->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(row->delegate(), static_cast<VideoTableViewCellDelegate*>(more));

    more->tableView()->tapRowAtIndexPath({0, 3});
    settle();
    auto* unit = dynamic_cast<UnitDetailViewController*>(stack(0)->topViewController());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->category_id(), "unit-m-3");
    EXPECT_FALSE(more->tableView()->indexPathForSelectedRow());
}

TEST_F(MoreVideosTest, AHundredThousandVideosKeepAScreenfulOfRowsAndGoWithTheScreen) {
    queuePages({{200, "text/html", R"({"data":{"video_list":)" + videoListText("m", 100000) + "}}"}});
    // Weak pointers watch the screen and its cells without keeping them alive.
    std::weak_ptr<ui::ViewController> screen;
    std::vector<std::weak_ptr<ui::TableViewCell>> lastShown;
    {
        // The block ends before back(), so that strong pointers such as `last` are gone when the
        // screen is popped. One left over would keep its cell alive and fail the last check.
        auto* more = openList();
        waitForRequests(kMoreVideosPath, 1);
        screen = more->shared_from_this();
        auto& table = *more->tableView();
        ASSERT_EQ(table.numberOfRowsInSection(0), 100000);
        // A finger scrolls a little; then the list runs through to its end.
        const ui::Rect onWindow = table.convertRectTo(table.bounds(), nullptr);
        // The finger moves 200 points up in window coordinates, which scrolls the content down and
        // makes the offset positive.
        swipe({onWindow.midX(), onWindow.midY() + 100}, {onWindow.midX(), onWindow.midY() - 100});
        advance(1);
        ASSERT_GT(table.contentOffset().y, 0);
        std::set<const ui::TableViewCell*> cells;
        const double end = table.maxContentOffset().y;
        // With rows of 80, a step of 7919 is 98 rows and 79 points, so the stops fall at different
        // places within a row. std::min returns `end` itself on the last step, which makes the
        // exact comparison below reliable.
        for (double y = table.contentOffset().y;; y = std::min(y + 7919, end)) {
            table.setContentOffset({0, y});
            advance(0);
            for (const auto& cell : table.visibleCells()) cells.insert(cell.get());
            if (y == end) break;
        }
        auto last = std::dynamic_pointer_cast<VideoTableViewCell>(table.visibleCells().back());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->videoTitleLabel()->text(), "m video 99999");
        // The two extra cells are the rows cut at the top and bottom edges. A table 600 high gives
        // 7 + 2 = 9, however many rows were passed.
        EXPECT_LE(cells.size(), static_cast<std::size_t>(table.height() / table.rowHeight()) + 2);
        for (const auto& cell : table.visibleCells()) lastShown.push_back(cell);
    }
    back();
    settle();
    EXPECT_TRUE(screen.expired()) << "the popped screen is freed";
    for (const auto& cell : lastShown) EXPECT_TRUE(cell.expired()) << "with its rows";
}

}  // namespace more_videos_test
}  // namespace apptest
