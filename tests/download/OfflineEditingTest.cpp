// Editing the offline overview: the queue row never selected, select-all and deletion with files
// that cannot be removed, the prompt leaving with the last older entry, the events, and edit mode
// ended by a return to the foreground; going back in edit mode ends it and takes the toolbar away,
// and the next screen reaches its last row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/LoginViewController.h"
#include "download/CachingTableViewCell.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadedVideoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/download/OfflineOverviewFixture.h"

namespace offline_editing_test {

using testsupport::fileLeft;
using testsupport::rowLeft;
using testsupport::StoredFile;
using testsupport::storeVideo;

// The colour the delete button is held against after the queue row was tapped in vain; with a
// selection the tests expect the theme yellow instead.
const ui::Color kGrey = ui::Color::rgb255(153, 153, 153);

// The tests build storage first and open the screen afterwards. Taps find their target by the
// caption on show, so the order of taps decides which of two controls with the same caption is
// meant.
class OfflineEditingTest : public testsupport::OfflineOverviewFixture {
protected:
    // Reads false when there is no navigation controller, so the check needs no screen in place.
    bool toolbarShows() { return navigation() && navigation()->isToolbarOnShow(); }
    // Needs the overview on top and a background colour set on the button, since both are
    // dereferenced unchecked.
    ui::Color deleteColour() { return *overview().editor().delBtn()->backgroundColor(); }
};

// Two queued downloads share row 0, which pushes the stored subject to row 1. Edit mode may move
// and select row 1 but must leave row 0 as it was.
TEST_F(OfflineEditingTest, TheQueueRowIsNeitherIndentedNorSelected) {
    storeQueue(2);
    storeVideo({.id = "c1"});
    auto screen = open();
    // Where a row's content starts on the window.
    const auto contentLeft = [&](std::int64_t row) {
        // A null cell is reported with EXPECT and answered with -1.0, because an ASSERT macro
        // returns nothing and cannot be used in a lambda that returns a number.
        auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        EXPECT_TRUE(cell) << "row " << row;
        if (!cell) return -1.0;
        // Pending layout has to run before measuring, or the position could be the one from before
        // edit mode.
        cell->layoutIfNeeded();
        return cell->contentView().convertRectTo(cell->contentView().bounds(), window()).x;
    };
    // Both positions are taken before 编辑 is tapped and serve as the baselines for the two
    // comparisons in edit mode.
    const double queueLeft = contentLeft(0);
    const double entryLeft = contentLeft(1);
    tap("编辑");
    EXPECT_TRUE(toolbarShows());
    EXPECT_EQ(contentLeft(0), queueLeft) << "\"" << CachingTableViewCell::kCaption << "\" stays in place";
    EXPECT_EQ(contentLeft(1), entryLeft + ui::TableViewCell::kEditingIndent);
    // A tap on the queue row in edit mode selects nothing, so the delete button stays grey.
    tapRow(0);
    EXPECT_TRUE(screen->tableView()->indexPathsForSelectedRows().empty());
    EXPECT_EQ(deleteColour(), kGrey);
    tap("全选");
    // The whole selection is compared, so row 0 turning up beside row 1 would fail here.
    EXPECT_EQ(screen->tableView()->indexPathsForSelectedRows(),
              std::vector<ui::IndexPath>{ui::IndexPath::forRow(1, 0)});
    EXPECT_FALSE(screen->canEditRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(0, 0)));
}

TEST_F(OfflineEditingTest, SelectAllAndConfirmRemovesEverything) {
    // Once without a queue and once with two queued downloads, since the queue row outlives the
    // deletion and changes what remains. The queue size is part of each id (a0, b0, o0, then a2,
    // b2, o2), which keeps the files of the two rounds apart.
    for (const int queue : {0, 2}) {
        SCOPED_TRACE(queue);
        storeQueue(queue);
        storeVideo({.id = "a" + std::to_string(queue), .subject = "1", .subjectName = "数学"});
        storeVideo({.id = "b" + std::to_string(queue)});
        storeOlder({"o" + std::to_string(queue)});
        auto screen = open();
        // The number of events so far is the mark from which eventsSince reads, which leaves out
        // what opening the screen recorded.
        const auto before = primaryEvents().size();
        tap("编辑");
        // The tab bar is folded to height 0 in edit mode, and has to be back at 49 after the
        // deletion.
        EXPECT_EQ(tabs()->tabBar().frame().height, 0);
        tap("全选");
        EXPECT_EQ(deleteColour(), VelloraColor::themeYellowColor());
        tap("删除");
        EXPECT_EQ(alertTitle(), "提示");
        tap("确定");
        advance(0.5);
        for (const auto& id : {"a", "b", "o"}) EXPECT_FALSE(fileLeft(id + std::to_string(queue))) << id;
        EXPECT_FALSE(rowLeft("a" + std::to_string(queue)) || rowLeft("b" + std::to_string(queue)));
        EXPECT_TRUE(olderIds().empty());
        // With a queue its single row remains and no overlay covers it; without one the list is
        // empty and the overlay shows.
        EXPECT_EQ(rows().size(), queue ? 1u : 0u);
        EXPECT_EQ(overlayShows(), queue == 0);
        EXPECT_FALSE(editButtonShows());
        EXPECT_FALSE(toolbarShows());
        EXPECT_FALSE(screen->tableView()->isEditing()) << "the queue row can be opened again";
        EXPECT_FALSE(screen->tableView()->tableHeaderView()) << "the prompt goes with the last older entry";
        EXPECT_EQ(tabs()->tabBar().frame().height, 49);

        // Three taps give three events: edit, select-all and delete. The confirming tap adds none
        // of its own. The delete event carries another page name than the first two, and its count
        // of 3 stands for a, b and o: the queue row is not counted in the second round either.
        const auto events = eventsSince(before);
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].attributes, (services::AnalyticsAttributes{{"eidt_page", "DownloadedVideoList"}}));
        EXPECT_EQ(events[1].name, "SelectAllDownloadList");
        EXPECT_EQ(events[1].attributes, (services::AnalyticsAttributes{{"eidt_page", "DownloadedVideoList"}}));
        EXPECT_EQ(events[2].name, "DeleteDownloaded");
        EXPECT_EQ(events[2].attributes,
                  (services::AnalyticsAttributes{{"eidt_page", "DownloadedUnitList"}, {"delete_count", "3"}}));
    }
}

// Walks through the selection states in one edit session: none, both rows, one of two, none again,
// then one row whose deletion is called off.
TEST_F(OfflineEditingTest, SelectAllThenOneDeselectedNoSelectionAndCancel) {
    storeVideo({.id = "a", .subject = "1", .subjectName = "数学"});
    storeVideo({.id = "b"});
    auto screen = open();
    tap("编辑");
    // Without a selection the delete button raises no question, so there is nothing to confirm.
    tap("删除");
    EXPECT_FALSE(alertTitle()) << "nothing selected";
    tap("全选");
    // Both rows were selected, so this tap deselects row 0 and leaves row 1. The button goes on
    // offering to clear the selection, and delete stays yellow because one row is still chosen.
    tapRow(0);
    EXPECT_EQ(overview().editor().multipleChoiceBtn()->currentTitle(), "取消全选");
    EXPECT_EQ(deleteColour(), VelloraColor::themeYellowColor());
    const auto before = primaryEvents().size();
    tap("取消全选");
    EXPECT_TRUE(screen->tableView()->indexPathsForSelectedRows().empty());
    auto events = eventsSince(before);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "CancelDeleteHasDownload");
    // Calling off the deletion keeps the row, the file and edit mode itself.
    tapRow(1);
    tap("删除");
    tap("取消");
    EXPECT_TRUE(rowLeft("b") && fileLeft("b"));
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_EQ(rows().size(), 2u);

    // The previous tap on the same caption went to the alert in front; with the alert gone it
    // reaches the button that ends edit mode.
    tap("取消");  // the edit button
    EXPECT_FALSE(screen->tableView()->isEditing());
    EXPECT_FALSE(toolbarShows());
    events = eventsSince(before);
    // The mark is still the one set before 取消全选, so the list holds earlier events too and is read
    // from its end: the edit tap first, then the cancel event.
    EXPECT_EQ(events.back().name, "CancelDeleteHasDownload");
    EXPECT_EQ(events[events.size() - 2].name, "EditHasDownloadList") << "every tap on the edit button";
}

// Two endings without the toolbar's delete button: a swipe that removes the last older entry, and
// a return to the foreground while a row is selected.
TEST_F(OfflineEditingTest, TheLastOlderEntrySwipedAwayDropsThePromptAndForegroundEndsEditMode) {
    storeVideo({.id = "a"});
    storeOlder({"o1"});
    auto screen = open();
    ASSERT_TRUE(screen->tableView()->tableHeaderView());
    // Row 0 is the stored subject, so the older entry is row 1. Its removal must take the file,
    // the list entry and the prompt in the table header together.
    swipeDelete(1);
    EXPECT_FALSE(fileLeft("o1"));
    EXPECT_TRUE(olderIds().empty());
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
    EXPECT_EQ(firstTexts(), std::vector<std::string>{"化学"});

    tap("编辑");
    tapRow(0);
    // Posting the notification stands in for the app's return to the foreground; the selected row
    // must not keep edit mode alive.
    foundation::NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
    advance(0.5);
    EXPECT_FALSE(screen->tableView()->isEditing());
    EXPECT_FALSE(toolbarShows());
    EXPECT_EQ(tabs()->tabBar().frame().height, 49);
    EXPECT_EQ(overview().editor().btnRight()->currentTitle(), "编辑");
}

// Here the overview lies on a root screen, so the tab bar is already hidden before edit mode
// starts. Ending edit mode must not bring it back, while going back to the root must.
TEST_F(OfflineEditingTest, APushedOverviewKeepsTheBarHiddenAndGoingBackInEditModeLeavesTheBarWhole) {
    storeVideo({.id = "a"});
    show(std::make_shared<ZRBaseViewController>());  // a tab's root screen
    navigation()->pushViewController(OfflineDownloadViewController::createOffineDownladView(), true);
    advance(0.5);
    EXPECT_FALSE(tabs()->isTabBarOnShow()) << "hidden on a pushed screen";
    tap("编辑");
    EXPECT_EQ(tabs()->tabBar().frame().height, 0);
    tap("取消");
    EXPECT_FALSE(tabs()->isTabBarOnShow()) << "still hidden once edit mode ends";

    tap("编辑");
    back();
    advance(0.5);
    EXPECT_TRUE(tabs()->isTabBarOnShow());
    // On a window 568 points high the bar of 49 points starts at y = 519.
    EXPECT_EQ(tabs()->tabBar().frame(), (ui::Rect{0, 568 - 49, 320, 49}));
    // A correct frame does not prove that the button can be hit, so a point that takes touches is
    // asked for as well.
    EXPECT_TRUE(ui::Driver::reachPoint(*tabs()->tabBar().buttonAt(0))) << "the bar takes touches";
}

// Going back from a list of downloads in edit mode ends edit mode with it: the toolbar it showed
// leaves, and the screen under it shows none.
TEST_F(OfflineEditingTest, GoingBackInEditModeTakesTheToolbarAway) {
    storeVideo({.id = "a"});
    // Functions rather than ready screens, so that each round makes its own screen after the
    // round's root is in place.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<ui::ViewController>()>>> lists = {
        {"overview", [] { return OfflineDownloadViewController::createOffineDownladView(); }},
        {"units", [] { return DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId("2"); }},
        {"videos", [] { return DownloadedVideoViewController::createDownloadedVideoViewWithUnitId("u1"); }},
    };
    for (const auto& [name, make] : lists) {
        SCOPED_TRACE(name);
        // The root is kept to prove that going back landed on this very screen and not on one from
        // an earlier round.
        auto root = show(std::make_shared<ZRBaseViewController>());  // a tab's root screen
        navigation()->pushViewController(make(), true);
        advance(0.5);
        tap("编辑");
        ASSERT_TRUE(toolbarShows());
        back();
        advance(0.5);
        EXPECT_EQ(top(), root.get());
        EXPECT_FALSE(toolbarShows());
        EXPECT_FALSE(shows("全选") || shows("删除"));
    }
}

// Opened signed out, the overview holds only its login row; signed in from that row, it is the
// whole overview again: the free-space strip, and in edit mode a toolbar with 全选 and 删除 that
// deletes.
TEST_F(OfflineEditingTest, SignedInFromItsLoginRowTheOverviewEditsWithItsToolbar) {
    // The fixture has already signed the user in, so this has to come before the screen is opened.
    signOut();
    storeOlder({"o1"});
    // With this flag set, opening the overview puts up the one-time migration offer, which would
    // lie in front of the controls tapped below.
    foundation::UserDefaults::standard().setBool(IsTipUpdateKey, false);
    service().setReply("/user/login.aspx",
                       {200, "text/html", R"({"data":{"user_id":"20001","nickname":"小维同学","avatar":""}})"});
    auto screen = open();
    // This tap hits the login row of the overview; the later one with the same caption hits the
    // button of the login screen.
    tap("登录");
    advance(0.5);
    ASSERT_TRUE(topAs<LoginViewController>());
    tap("邮箱");
    type("student@example.com");
    tap("密码");
    type("secret1");
    tap("登录");
    waitForReplies();
    advance(1.0);
    // The login screen has left and the same overview object is in front again, so the checks
    // below are about a screen that was built signed out.
    ASSERT_EQ(top(), screen.get());
    ASSERT_TRUE(screen->deviceSpaceLabel());
    EXPECT_TRUE(shows(screen->deviceSpaceLabel()->text()));

    tap("编辑");
    EXPECT_TRUE(toolbarShows());
    tap("全选");
    tap("删除");
    advance(0.5);
    tap("确定");
    advance(0.5);
    EXPECT_TRUE(olderIds().empty());
    EXPECT_FALSE(toolbarShows());
}

// Forty rows of 44 points.
class LongList : public ZRBaseTableViewController {
public:
    // 40 rows of 44 points make 1760 points, far more than the 568 of the window, so the last row
    // can be reached only by scrolling.
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 40; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
};

// A toolbar or bar inset left over from edit mode would show up on the next screen as a last row
// that stays covered.
TEST_F(OfflineEditingTest, AfterGoingBackInEditModeTheNextScreenReachesItsLastRow) {
    storeVideo({.id = "a"});
    show(std::make_shared<ZRBaseViewController>());  // a tab's root screen
    navigation()->pushViewController(OfflineDownloadViewController::createOffineDownladView(), true);
    advance(0.5);
    tap("编辑");
    back();
    advance(0.5);
    auto list = std::make_shared<LongList>();
    navigation()->pushViewController(list, true);
    advance(0.5);
    ui::TableView& table = *list->tableView();
    // Flicked up to the end, the last row ends above the bars along the bottom.
    for (int i = 0; i < 6; ++i) {
        // Each flick drags 350 points, so six drag 2100, more than the 1760 points of content even
        // without momentum.
        swipe({160, 450}, {160, 100});
        advance(0.5);
    }
    // While the table still moves or bounces, the position of the last row would mean nothing.
    ASSERT_TRUE(table.isAtRest());
    // Starts at the bottom of the window and moves up to the top edge of whichever bar shows. With
    // the tab bar alone it is min(568, 519) = 519.
    double covered = window()->height();
    if (navigation()->isToolbarOnShow()) {
        const ui::Toolbar& toolbar = navigation()->toolbar();
        covered = toolbar.convertRectTo(toolbar.bounds(), nullptr).y;
    }
    if (tabs()->isTabBarOnShow()) covered = std::min(covered, tabs()->tabBar().frame().y);
    // Rows count from 0, so 39 is the last of 40. Converting to nullptr gives window coordinates,
    // the same as the bars are measured in.
    const ui::Rect last = table.convertRectTo(table.rectForRowAtIndexPath(ui::IndexPath::forRow(39, 0)), nullptr);
    EXPECT_LE(last.maxY(), covered) << "the last row reaches above the bars";
    // Rules out that the row merely passed above the bars: the table has to rest exactly at its
    // end.
    EXPECT_EQ(table.contentOffset().y, table.maxContentOffset().y);
}

// The subject 数学 holds one removable and one unremovable video, and the older list one of each
// too. What cannot be deleted must stay listed, or its file would take up space with no entry to
// reach it by.
TEST_F(OfflineEditingTest, FilesThatCannotBeRemovedKeepTheirEntries) {
    storeVideo({.id = "m1", .subject = "1", .subjectName = "数学"});
    storeVideo({.id = "m2", .subject = "1", .file = StoredFile::Unremovable, .subjectName = "数学"});
    storeVideo({.id = "c1"});
    storeOlder({"o1"}, StoredFile::Unremovable);
    storeOlder({"o2"});
    auto screen = open();
    tap("编辑");
    tap("全选");
    tap("删除");
    tap("确定");
    advance(0.5);
    // The subject row survives because m2 is still in it; the subject of c1 and the entry o2 are
    // gone.
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{"数学", "旧o1"})) << "rows follow storage";
    EXPECT_TRUE(rowLeft("m2"));
    EXPECT_FALSE(rowLeft("m1") || rowLeft("c1"));
    EXPECT_EQ(olderIds(), std::vector<std::string>{"o1"});
    EXPECT_TRUE(editButtonShows());
    EXPECT_TRUE(screen->tableView()->tableHeaderView());

    // Deleting by swipe must obey the same rule as the toolbar: a failed removal puts the row back
    // in place.
    swipeDelete(0);  // 数学: m2 stays
    EXPECT_TRUE(rowLeft("m2"));
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{"数学", "旧o1"}));
    swipeDelete(1);  // o1 stays
    EXPECT_EQ(olderIds(), std::vector<std::string>{"o1"});
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{"数学", "旧o1"}));
}

}  // namespace offline_editing_test
