// The downloaded videos of a unit: playing the list from a tapped video, the events of the edit
// pattern, swipe and toolbar deletion that keep a video whose file cannot be removed, and the pop
// when none is left.
#include <gtest/gtest.h>

#include "download/DownVideoTableViewCell.h"
#include "download/DownloadedVideoViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/download/DownloadedListsTestSupport.h"
#include "tests/harness/ScreenHarness.h"
#include "video/VePlayerViewController.h"

namespace downloaded_videos_screen_test {

using testsupport::fileLeft;
using testsupport::rowLeft;
using testsupport::StoredFile;
using testsupport::storeVideo;

// Exercises the list of one unit's downloaded videos, from the rows shown to the player they open
// and the deletions they allow. Tests store videos in the default unit u1, usually with a rising
// orderby so that row numbers are predictable, and then call open(), which pushes the screen for
// that unit. listed() reads the ids from the top screen and is empty once that screen has popped.
// Deletions are checked against the database and the disk as well as the list, since a row may go
// only when its file is gone.
class DownloadedVideosScreenTest : public testsupport::DownloadScreenFixture {
protected:
    void SetUp() override {
        DownloadScreenFixture::SetUp();
        // Reachability is one shared object, so a status set by an earlier test would carry over.
        // Wi-Fi is fixed here because the play event reports the network type.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }
    std::shared_ptr<DownloadedVideoViewController> open() {
        auto screen = showPushed(DownloadedVideoViewController::createDownloadedVideoViewWithUnitId("u1"));
        // Lets the push finish, so that listed() and the taps meet this screen on top.
        advance(0.5);
        return screen;
    }
    // The video ids shown, in order.
    std::vector<std::string> listed() {
        auto* screen = topAs<DownloadedVideoViewController>();
        return screen ? listedTexts(*screen, screen->downloadedVideoArray(), &DownVideoModel::videoId)
                      : std::vector<std::string>{};
    }
};

TEST_F(DownloadedVideosScreenTest, TheThirdOfFiveOpensThePlayerAtIndexTwoWithAllFive) {
    // Stored from v5 down to v1, so the ascending list expected below cannot come from insertion
    // order; orderby decides. The video in u2 must not appear.
    for (int i = 5; i >= 1; --i) storeVideo({.id = "v" + std::to_string(i), .orderby = i});
    storeVideo({.id = "other", .unit = "u2"});
    auto screen = open();
    EXPECT_EQ(listed(), (std::vector<std::string>{"v1", "v2", "v3", "v4", "v5"}));
    EXPECT_EQ(screen->tableView()->rowHeight(), 64);
    // Cells are read next, and they exist only after layout.
    screen->tableView()->layoutIfNeeded();
    const auto cells = screen->tableView()->visibleCells();
    ASSERT_EQ(cells.size(), 5u);
    auto cell = std::dynamic_pointer_cast<DownVideoTableViewCell>(cells[2]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->videoTitleLabel()->text(), "第v3讲");
    EXPECT_EQ(cell->cacheSizeLabel()->text(), "1.5M");
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    const auto before = primaryEvents().size();
    tapRow(2);
    advance(0.5);
    auto* player = topAs<VePlayerViewController>();
    ASSERT_TRUE(player);
    // The player receives the whole list and a zero-based start index, so the tap on row 2 means
    // v3 of v1 to v5.
    EXPECT_EQ(player->entityArray().size(), 5u);
    EXPECT_EQ(player->currentIndex(), 2);
    EXPECT_TRUE(player->isLocalVideos());
    EXPECT_FALSE(player->delegate().lock());
    const auto events = eventsSince(before);
    // Only the first event is pinned down; others may follow it once the player is open.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "PlayDownloaded");
    EXPECT_EQ(events[0].attributes, (services::AnalyticsAttributes{{"NetType", "Wifi"}}));
}

TEST_F(DownloadedVideosScreenTest, NetTypeOfThePlayEvent) {
    const std::vector<std::pair<foundation::NetworkStatus, std::string>> cases = {
        {foundation::NetworkStatus::NotReachable, "无网"},
        {foundation::NetworkStatus::ViaCellular, "移动网络"},
        {foundation::NetworkStatus::ViaWiFi, "Wifi"},
    };
    // getNetType is static and reads the shared status at each call, so no screen or stored video
    // is needed.
    for (const auto& [status, text] : cases) {
        foundation::Reachability::shared().setStatus(status);
        EXPECT_EQ(DownloadedVideoViewController::getNetType(), text);
    }
}

TEST_F(DownloadedVideosScreenTest, EventsOfTheEditPattern) {
    storeVideo({.id = "a"});
    storeVideo({.id = "b", .orderby = 2});
    storeVideo({.id = "c", .orderby = 3});
    auto screen = open();
    const auto before = primaryEvents().size();
    tap("编辑");
    tap("全选");
    tap("取消全选");  // deselecting sends nothing
    // Leaves edit mode with nothing deleted and is reported by an event of its own. The second
    // round then selects only rows 0 and 2, which are a and c.
    tap("取消");
    tap("编辑");
    tapRow(0);
    tapRow(2);
    tap("删除");
    tap("确定");
    advance(0.5);

    // The page text differs from event to event and is compared exactly, so merging these names
    // into one would fail here. The delete_count of 2 is the number of videos selected.
    expectEventsSince(before, {
                                  {"EditHasDownloadList", {{"eidt_page", "DownloadedVideo"}}},
                                  {"SelectAllDownloadList", {{"eidt_page", "DownloadedVideoList"}}},
                                  {"CancelDeleteHasDownload", {{"cancel_page", "DownloadedVideo"}}},
                                  {"EditHasDownloadList", {{"eidt_page", "DownloadedVideo"}}},
                                  {"DeleteDownloaded", {{"eidt_page", "DownloadedUnitList"}, {"delete_count", "2"}}},
                              });
    EXPECT_EQ(listed(), std::vector<std::string>{"b"});
    EXPECT_FALSE(screen->tableView()->isEditing());
}

TEST_F(DownloadedVideosScreenTest, SwipeAndToolbarKeepAVideoWhoseFileCannotBeRemoved) {
    // Two unremovable files stand between ordinary ones, so that a deletion has to decide for each
    // video and not for the selection as a whole.
    storeVideo({.id = "gone"});
    storeVideo({.id = "stuck", .orderby = 2, .file = StoredFile::Unremovable});
    storeVideo({.id = "missing", .orderby = 3, .file = StoredFile::Missing});
    storeVideo({.id = "stuck2", .orderby = 4, .file = StoredFile::Unremovable});
    storeVideo({.id = "last", .orderby = 5});
    auto screen = open();

    swipeDelete(1);  // stuck
    // The refused deletion leaves the row in its old place, so the row numbers used next still
    // count from the full list.
    EXPECT_EQ(listed(), (std::vector<std::string>{"gone", "stuck", "missing", "stuck2", "last"}));
    EXPECT_TRUE(rowLeft("stuck"));
    swipeDelete(0);  // gone
    swipeDelete(1);  // missing, now row 1
    EXPECT_EQ(listed(), (std::vector<std::string>{"stuck", "stuck2", "last"}));
    EXPECT_FALSE(rowLeft("gone") || fileLeft("gone") || rowLeft("missing"));

    tap("编辑");
    tap("全选");
    tap("删除");
    tap("确定");
    advance(0.5);
    // Three rows were selected, and only last could be removed. The list is therefore not empty,
    // and the screen stays on top.
    EXPECT_EQ(listed(), (std::vector<std::string>{"stuck", "stuck2"})) << "rows follow storage";
    EXPECT_TRUE(rowLeft("stuck") && rowLeft("stuck2"));
    EXPECT_FALSE(rowLeft("last") || fileLeft("last"));
    EXPECT_EQ(top(), screen.get());
}

TEST_F(DownloadedVideosScreenTest, DeletingAllPopsAndEditModeClosesASwipedRow) {
    storeVideo({.id = "a"});
    storeVideo({.id = "b", .orderby = 2});
    auto screen = open();
    auto* table = screen->tableView().get();
    // Opens the row without confirming, so a swiped row is still pending when edit mode begins and
    // has to be closed by it.
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    tap("编辑");
    EXPECT_FALSE(table->swipedRow());
    EXPECT_TRUE(table->isEditing());
    EXPECT_TRUE(table->allowsMultipleSelectionDuringEditing());
    tap("全选");
    tap("删除");
    tap("确定");
    advance(1.0);
    EXPECT_NE(top(), screen.get());
    EXPECT_FALSE(rowLeft("a") || rowLeft("b"));
}

// As the units list: emptied under a presented screen, the list pops at once and the deletion
// still ends edit mode on it.
TEST_F(DownloadedVideosScreenTest, DeletingAllUnderAPresentedScreenPopsAndKeepsRunning) {
    storeVideo({.id = "a"});
    // Weak on purpose: a shared pointer here would keep the popped list alive and hide whether
    // anything else still holds it.
    std::weak_ptr<DownloadedVideoViewController> list = open();
    tap("编辑");
    tap("全选");
    tap("删除");
    // The temporary from lock() ends with this statement, so it does not prolong the list's life
    // either.
    list.lock()->presentViewController(std::make_shared<ui::ViewController>(), false);
    advance(0.5);
    tap("确定");
    advance(1.0);
    EXPECT_TRUE(list.expired());
    EXPECT_FALSE(rowLeft("a") || fileLeft("a"));
}

TEST_F(DownloadedVideosScreenTest, TheFirstRowDeletedInEditModeLeavesTheScreen) {
    storeVideo({.id = "a"});
    storeVideo({.id = "b", .orderby = 2});
    storeVideo({.id = "c", .orderby = 3});
    auto screen = open();
    tap("编辑");
    tapRow(0);
    tap("删除");
    tap("确定");
    advance(0.5);
    EXPECT_EQ(listed(), (std::vector<std::string>{"b", "c"}));
    // listed() reads the screen's array and the row count, which can be right while a stale cell
    // is still displayed. The titles are therefore read from the visible cells after a layout,
    // where 第a讲 must be gone.
    screen->tableView()->layoutIfNeeded();
    std::vector<std::string> shown;
    for (auto& cell : screen->tableView()->visibleCells())
        shown.push_back(std::dynamic_pointer_cast<DownVideoTableViewCell>(cell)->videoTitleLabel()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"第b讲", "第c讲"}));
}

}  // namespace downloaded_videos_screen_test
