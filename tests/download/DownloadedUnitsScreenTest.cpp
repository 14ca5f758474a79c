// The downloaded units of a subject: order, the pop when none is left, opening a unit, and the
// edit pattern's deletion following what storage keeps (files that cannot be removed).
#include <gtest/gtest.h>

#include "download/DownloadUnitTableViewCell.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadedVideoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"
#include "tests/download/DownloadedListsTestSupport.h"
#include "tests/harness/ScreenHarness.h"

namespace downloaded_units_screen_test {

using testsupport::fileLeft;
using testsupport::rowLeft;
using testsupport::StoredFile;
using testsupport::storeVideo;

// Drives the downloaded-units screen from outside, through taps, swipes and the virtual clock,
// against real database rows and real files. A test stores its videos first and only then calls
// open(), because a screen that finds no unit for its subject pops itself. After each action the
// clock must advance before anything is checked. Results are then compared on three sides: the
// names listed on the screen, the rows left in the database and the files left on disk.
const ui::Color kGrey = ui::Color::rgb255(153, 153, 153);

class DownloadedUnitsScreenTest : public testsupport::DownloadScreenFixture {
protected:
    // The default subject matches StoredVideo's default, so videos stored without a subject appear
    // here. The half second lets the push finish, and also the pop of a screen with nothing to
    // list. The returned pointer keeps a popped screen alive, so it can still be inspected.
    std::shared_ptr<DownloadedUnitViewController> open(const std::string& subject = "2") {
        auto screen = showPushed(DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(subject));
        advance(0.5);
        return screen;
    }
    // The unit names shown, in order.
    std::vector<std::string> units() {
        // With another screen on top the result is empty, so an expected non-empty list also
        // proves that the units screen is in front.
        auto* screen = topAs<DownloadedUnitViewController>();
        return screen ? listedTexts(*screen, screen->downloadedUnitArry(), &DownVideoModel::unit_name)
                      : std::vector<std::string>{};
    }
    bool toolbarShows() { return navigation() && !navigation()->isToolbarHidden(); }
};

TEST_F(DownloadedUnitsScreenTest, UnitsInTextOrderOneRowPerNameAndGrade) {
    // Units are ordered by their id as text, so "10" comes before "9". Videos b and c share id,
    // name and grade and make one row; d has the same id but another name and gets its own; e
    // belongs to subject 3 and is left out. Five videos thus give three rows.
    storeVideo({.id = "a", .unit = "9", .unitName = "九单元"});
    storeVideo({.id = "b", .unit = "10", .unitName = "十单元"});
    storeVideo({.id = "c", .unit = "10", .unitName = "十单元"});
    storeVideo({.id = "d", .unit = "10", .unitName = "十单元(新)"});
    storeVideo({.id = "e", .subject = "3", .unit = "8", .unitName = "物理"});
    auto screen = open();
    EXPECT_EQ(units(), (std::vector<std::string>{"十单元", "十单元(新)", "九单元"}));
    EXPECT_TRUE(shows("九年级"));
    EXPECT_EQ(screen->tableView()->rowHeight(), DownloadUnitTableViewCell::kRowHeight);
    EXPECT_EQ(screen->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItem());

    // Counted just before the tap, so that eventsSince(before) holds only what the tap caused.
    const auto before = primaryEvents().size();
    // Row 2 is 九单元: stored first, listed last.
    tapRow(2);
    auto* videos = topAs<DownloadedVideoViewController>();
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->unit_id(), "9");
    EXPECT_EQ(title(), "九单元");
    EXPECT_TRUE(videos->hidesBottomBarWhenPushed());
    const auto events = eventsSince(before);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ClickHasDownloadList");
    // The unit_id attribute carries the unit's name here, while the pushed screen receives the id
    // "9".
    EXPECT_EQ(events[0].attributes, (services::AnalyticsAttributes{{"unit_id", "九单元"}}));
}

TEST_F(DownloadedUnitsScreenTest, PopsWhenNoUnitIsLeftAlsoAfterTheVideosScreenEmptiedIt) {
    // Nothing is stored for subject 7, so the pop has already happened when open() returns.
    auto empty = open("7");
    EXPECT_NE(top(), empty.get()) << "no unit: the screen pops itself";
    EXPECT_FALSE(empty->navigationItem().rightBarButtonItem()) << "no edit button";

    storeVideo({.id = "a"});
    auto screen = open();
    tapRow(0);
    advance(0.5);
    auto* videos = topAs<DownloadedVideoViewController>();
    ASSERT_TRUE(videos);
    auto* table = videos->tableView().get();
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(table->confirmSwipeDeletion());
    // Time for the deletion and for two pops in turn, the videos screen and then the units screen.
    advance(1.0);
    EXPECT_FALSE(rowLeft("a"));
    EXPECT_FALSE(topAs<DownloadedVideoViewController>());
    EXPECT_FALSE(topAs<DownloadedUnitViewController>()) << "back on the units screen, which finds none and pops";
}

TEST_F(DownloadedUnitsScreenTest, EditSelectAllDeselectOneDeleteThenForeground) {
    // Four videos in three units: a1 and a2 share unit 1, so deleting that one row has to remove
    // both.
    storeVideo({.id = "a1", .unit = "1", .unitName = "一"});
    storeVideo({.id = "a2", .unit = "1", .unitName = "一", .orderby = 2});
    storeVideo({.id = "b1", .unit = "2", .unitName = "二"});
    storeVideo({.id = "c1", .unit = "3", .unitName = "三"});
    auto screen = open();
    auto& editor = screen->editor();
    const auto before = primaryEvents().size();

    tap("编辑");
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_TRUE(toolbarShows());
    EXPECT_EQ(editor.btnRight()->currentTitle(), "取消");
    tap("全选");
    EXPECT_EQ(screen->tableView()->indexPathsForSelectedRows().size(), 3u);
    tapRow(1);  // deselect 二
    // Deselecting one row of three does not turn the button back to 全选, and the delete button
    // stays yellow while two rows are still selected.
    EXPECT_EQ(editor.multipleChoiceBtn()->currentTitle(), "取消全选");
    EXPECT_EQ(*editor.delBtn()->backgroundColor(), VelloraColor::themeYellowColor());
    tap("删除");
    EXPECT_EQ(alertTitle(), "提示");
    tap("确定");
    advance(0.5);

    EXPECT_FALSE(rowLeft("a1") || rowLeft("a2") || rowLeft("c1") || fileLeft("a1") || fileLeft("c1"));
    EXPECT_TRUE(rowLeft("b1") && fileLeft("b1"));
    EXPECT_EQ(units(), std::vector<std::string>{"二"});
    EXPECT_FALSE(screen->tableView()->isEditing()) << "a deletion ends edit mode";
    EXPECT_FALSE(toolbarShows());
    EXPECT_EQ(editor.btnRight()->currentTitle(), "编辑");

    // The number of events must match too, so deselecting a row and confirming the question send
    // none. The delete_count of 2 counts the selected units 一 and 三, not the three videos they
    // held.
    expectEventsSince(before, {
                                  {"EditHasDownloadList", {{"eidt_page", "DownloadedUnitList"}}},
                                  {"SelectAllDownloadList", {{"eidt_page", "DownloadedUnitList"}}},
                                  {"DeleteDownloaded", {{"eidt_page", "DownloadedUnitList"}, {"delete_count", "2"}}},
                              });

    // Edit mode is entered again with a row selected, so the return to the foreground has both a
    // mode to end and a selection to clear.
    tap("编辑");
    tapRow(0);
    foundation::NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
    advance(0.5);
    EXPECT_FALSE(screen->tableView()->isEditing());
    EXPECT_TRUE(screen->tableView()->indexPathsForSelectedRows().empty());
    EXPECT_FALSE(toolbarShows());
    EXPECT_EQ(editor.btnRight()->currentTitle(), "编辑");
}

TEST_F(DownloadedUnitsScreenTest, CancelledConfirmationThenAnotherDeletionRemovesOnlyTheSecond) {
    storeVideo({.id = "a", .unit = "1", .unitName = "一"});
    storeVideo({.id = "b", .unit = "2", .unitName = "二"});
    auto screen = open();
    tap("编辑");
    tap("删除");
    EXPECT_FALSE(alertTitle()) << "nothing selected: no question";
    tapRow(0);
    tap("删除");
    tap("取消");
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_TRUE(rowLeft("a"));
    // Cancelling the question keeps edit mode and the selection, so this tap deselects a and the
    // next one selects b. If the cancelled deletion were still pending, a would be removed as
    // well.
    tapRow(0);
    tapRow(1);
    tap("删除");
    tap("确定");
    advance(0.5);
    EXPECT_TRUE(rowLeft("a") && fileLeft("a"));
    EXPECT_FALSE(rowLeft("b") || fileLeft("b"));
    EXPECT_EQ(units(), std::vector<std::string>{"一"});
}

TEST_F(DownloadedUnitsScreenTest, DeletionFollowsStorage) {
    struct Case {
        std::string name;
        // True deletes through swipeDelete, false through the edit toolbar; both ways must leave
        // the same state for the same files.
        bool swipe;
        std::vector<testsupport::StoredVideo> videos;
        // Names expected after the deletion, without 其他, which the loop appends for every case.
        std::vector<std::string> unitsLeft;
        std::vector<std::string> rowsLeft;
    };
    // All these videos fall into the default unit u1. A file already missing counts as removed, so
    // its row goes. An unremovable file keeps its own row and therefore the unit, while its
    // neighbour k1 or s1 is still deleted. In the last case two names under one unit id make two
    // rows, yet deleting the first takes both videos, since they share the id.
    const std::vector<Case> cases = {
        {"toolbar: files already missing",
         false,
         {{.id = "m1", .file = StoredFile::Missing}, {.id = "m2", .file = StoredFile::Missing}},
         {},
         {}},
        {"toolbar: a file that cannot be removed keeps its unit",
         false,
         {{.id = "k1"}, {.id = "k2", .file = StoredFile::Unremovable}},
         {"走进化学实验室"},
         {"k2"}},
        {"swipe: a file that cannot be removed keeps its unit",
         true,
         {{.id = "s1"}, {.id = "s2", .file = StoredFile::Unremovable}},
         {"走进化学实验室"},
         {"s2"}},
        {"toolbar: two rows of one unit both go",
         false,
         {{.id = "t1"}, {.id = "t2", .unitName = "走进化学实验室(二)"}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : c.videos) storeVideo(v);
        // A second unit keeps the screen open.
        storeVideo({.id = "z" + std::to_string(&c - cases.data()), .unit = "x9", .unitName = "其他"});
        open();
        // The id u1 sorts before x9, so row 0 belongs to the case's unit and 其他 comes last.
        if (c.swipe) {
            swipeDelete(0);
        } else {
            tap("编辑");
            tapRow(0);
            tap("删除");
            tap("确定");
            advance(0.5);
        }
        auto left = c.unitsLeft;
        left.push_back("其他");
        EXPECT_EQ(units(), left);
        for (const auto& v : c.videos) {
            const bool kept = std::find(c.rowsLeft.begin(), c.rowsLeft.end(), v.id) != c.rowsLeft.end();
            EXPECT_EQ(rowLeft(v.id), kept) << v.id;
            // One expectation serves row and file alike: an unremovable file is a folder at the
            // video's path, and fileLeft counts that as existing.
            EXPECT_EQ(fileLeft(v.id), kept) << v.id;
        }
        // The call must succeed for rows already gone too. The z rows stay from case to case, but
        // z0 to z3 share one unit and name and so still show as a single 其他.
        for (const auto& v : c.videos) EXPECT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid(v.id));
        std::error_code ec;
        // Removes the non-empty folders as well, so the next case starts without files; storeVideo
        // creates the download folder again.
        std::filesystem::remove_all(DownloadFiles::downloadFolder(), ec);
    }
}

TEST_F(DownloadedUnitsScreenTest, DeletingEveryUnitPops) {
    storeVideo({.id = "a", .unit = "1"});
    storeVideo({.id = "b", .unit = "2"});
    auto screen = open();
    tap("编辑");
    tap("全选");
    tap("删除");
    tap("确定");
    advance(1.0);
    EXPECT_NE(top(), screen.get());
    EXPECT_FALSE(rowLeft("a") || rowLeft("b"));
}

// A screen presented over the list while its deletion is asked about: the emptied list pops
// itself at once, out of sight, and the navigation stack held its last reference; the deletion
// ends edit mode on it all the same.
TEST_F(DownloadedUnitsScreenTest, DeletingEveryUnitUnderAPresentedScreenPopsAndKeepsRunning) {
    storeVideo({.id = "a", .unit = "1"});
    // Only a weak pointer is kept, which leaves the navigation stack as the owner. A shared one
    // here would keep the list alive and the expired() check below could not pass.
    std::weak_ptr<DownloadedUnitViewController> list = open();
    tap("编辑");
    tap("全选");
    tap("删除");
    ASSERT_EQ(alertTitle(), "提示");
    auto over = std::make_shared<ui::ViewController>();
    list.lock()->presentViewController(over, false);
    advance(0.5);
    tap("确定");
    advance(1.0);
    EXPECT_TRUE(list.expired()) << "the emptied list closed itself";
    EXPECT_FALSE(rowLeft("a") || fileLeft("a"));
}

TEST_F(DownloadedUnitsScreenTest, ALongSubjectNameGivesWayToTheUnitsTitle) {
    struct Case {
        const char* subject;
        const char* unit;
        const char* back;
    };
    // The back button gives way in steps: the subject's name when it fits, 返回 when that name is
    // too long, and ‹ when the unit's title is long as well.
    const Case cases[] = {
        {"化学", "走进化学实验室", "化学"},
        {"初中化学人教版九年级上册", "走进化学实验室", "返回"},
        {"初中化学人教版九年级上册", "物质构成的奥秘与化学式的书写", "‹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        storeVideo({.id = "a", .unitName = c.unit});
        auto screen = open();
        screen->setTitle(c.subject);  // as the offline overview names it
        tapRow(0);
        ASSERT_TRUE(topAs<DownloadedVideoViewController>());
        advance(1.0);
        ui::NavigationBar& bar = navigation()->navigationBar();
        // Frames are read below, so the pending layout has to run first.
        bar.layoutIfNeeded();
        ASSERT_NE(bar.backButton(), nullptr);
        EXPECT_EQ(bar.backButton()->currentTitle(), c.back);
        // The title shows whole, beside the back button.
        const ui::Label* titleLabel = nullptr;
        // The title label is found by its text among the bar's direct subviews; views of other
        // types are skipped by the cast.
        for (const auto& sub : bar.subviews())
            if (auto* label = dynamic_cast<const ui::Label*>(sub.get()); label && label->text() == c.unit)
                titleLabel = label;
        ASSERT_NE(titleLabel, nullptr);
        // A label at least as wide as its intrinsic size is not truncated, and one starting at or
        // after the button's right edge does not overlap it.
        EXPECT_GE(titleLabel->width(), titleLabel->intrinsicContentSize().width);
        EXPECT_GE(titleLabel->frame().x, bar.backButton()->frame().maxX());
        // Two steps back, from the videos and then from the units, each given time to finish
        // before the next case pushes its own screens.
        back();
        advance(1.0);
        back();
        advance(1.0);
        // Every case stores the id "a" again, and storeVideo asserts that the insert succeeds, so
        // the row must go first.
        ASSERT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid("a"));
    }
}

}  // namespace downloaded_units_screen_test
