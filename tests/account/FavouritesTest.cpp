// The favourites: edit mode with select-all and the confirmed batch deletion, swipe deletion,
// ids of a failed deletion sent again, the end of edit mode on a return to the foreground, the
// latest list reply only, and the offline placeholder's retry over an emptied list.
#include "account/UserFavoritesListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/VelloraColor.h"
#include "video/VideoDetailViewController.h"
#include "tests/account/ListsFixture.h"

namespace liststest {
namespace favourites_test {

constexpr char kListPath[] = "/user/get_favorites.aspx";
constexpr char kDeletePath[] = "/user/delete_collect_video.aspx";

// Works the favourites screen through its buttons, rows and alerts, then checks what is shown and
// which requests went out. The helpers that read `screen` need showFavourites to have run first.
class FavouritesTest : public ListsTest {
protected:
    // The replies are set before the push because showing the screen already requests the list.
    // Deletions succeed until a test sets another answer.
    std::shared_ptr<UserFavoritesListViewController> showFavourites(const std::vector<std::string>& ids) {
        reply(kListPath, videos(ids));
        reply(kDeletePath, Json{{"is_success", 1}});
        screen = showPushed(UserFavoritesListViewController::createUserFavoritesListViewController());
        advance(1.0);
        return screen;
    }
    // One entry per request, each with its ids in the order sent, so a single comparison checks
    // the number of requests and their contents.
    std::vector<Json> deletedIds() {
        std::vector<Json> ids;
        for (const auto& body : bodiesTo(kDeletePath)) ids.push_back(body["video_id_list"]);
        return ids;
    }
    bool toolbarShows() const { return !navigation()->isToolbarHidden(); }
    ui::Color deleteColour() const { return *screen->delBtn()->backgroundColor(); }
    // Joins each event with its attributes into one line, such as "DeleteMyFavorites
    // DeleteCount=3".
    std::vector<std::string> eventsWithAttributes() const {
        std::vector<std::string> out;
        for (const auto& call : primaryEvents()) {
            std::string line = call.name;
            for (const auto& [key, value] : call.attributes) line += " " + key + "=" + value;
            out.push_back(line);
        }
        return out;
    }

    std::shared_ptr<UserFavoritesListViewController> screen;
};

TEST_F(FavouritesTest, SelectAllAndConfirmSendOneRequestInRowOrder) {
    showFavourites({"11", "12", "13"});
    EXPECT_EQ(title(), "我的收藏");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频11", "视频12", "视频13"}));
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height, 80);
    EXPECT_FALSE(screen->editButton()->isHidden());
    EXPECT_FALSE(toolbarShows());

    tap("编辑");
    EXPECT_TRUE(table().isEditing());
    EXPECT_EQ(screen->editButton()->currentTitle(), "取消");
    EXPECT_TRUE(toolbarShows());
    // Grey while nothing is selected; the theme colour appears once a row is.
    EXPECT_EQ(deleteColour(), ui::Color::rgb255(153, 153, 153));
    tap("删除");
    EXPECT_EQ(alertTitle(), std::nullopt) << "nothing selected asks nothing";

    tap("全选");
    EXPECT_EQ(table().indexPathsForSelectedRows().size(), 3u);
    EXPECT_EQ(screen->multipleChoiceBtn()->currentTitle(), "取消全选");
    EXPECT_EQ(deleteColour(), VelloraColor::themeYellowColor());
    tap("删除");
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(ui::AlertCenter::shared().topAlert()->message(), UserFavoritesListViewController::kConfirmMessage);
    tapAlertButton("取消");
    EXPECT_TRUE(table().isEditing()) << "cancel keeps edit mode";
    EXPECT_TRUE(requestsTo(kDeletePath).empty());

    tap("删除");
    tapAlertButton("确定");
    // Checked ahead of waitForReplies, so the empty table cannot be the work of the server's
    // answer.
    EXPECT_TRUE(rowTitles().empty()) << "the rows leave before the reply";
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(screen->editButton()->currentTitle(), "编辑");
    EXPECT_FALSE(toolbarShows());
    waitForReplies();
    // Three ids in one array inside one request: the batch is not split into a request per row.
    EXPECT_EQ(deletedIds(), (std::vector<Json>{Json::array({"11", "12", "13"})}));
    EXPECT_TRUE(screen->video_id_list().empty());
    advance(1.0);
    EXPECT_TRUE(shows(UserFavoritesListViewController::kEmptyText));
    EXPECT_TRUE(screen->editButton()->isHidden());
    // One line per step: the screen's appearance, the delete tap with nothing selected,
    // select-all, the second delete tap, the alert's cancel, the third delete tap and the
    // confirmed deletion. The tap on "编辑" adds no line.
    EXPECT_EQ(
        eventsWithAttributes(),
        (std::vector<std::string>{"MyFavorites", "EditMyFavorites Delete=Delete", "EditMyFavorites AllSelect=AllSelect",
                                  "EditMyFavorites Delete=Delete", "EditMyFavorites Cancel=Cancel Delete=Delete",
                                  "EditMyFavorites Delete=Delete", "DeleteMyFavorites DeleteCount=3"}));
}

// The id 21 is refused and stays in video_id_list, so deleting 23 afterwards sends 21 and 23
// together. The success that follows empties the list.
TEST_F(FavouritesTest, AFailedDeletionsIdsGoAgainWithTheNextAndRowsKeepTheirVideos) {
    showFavourites({"21", "22", "23", "24"});
    refuse(kDeletePath, "删除失败");
    // A finger swipes the first row leftward and taps the delete button it shows.
    auto first = table().cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    // The finger goes down 20 inside the row's right edge at half its height, converted out of the
    // row's own coordinates, and moves 240 to the left.
    const ui::Point from = first->convertPointTo({first->bounds().width - 20, first->bounds().height / 2}, nullptr);
    swipe(from, {from.x - 240, from.y}, 0.2);
    tap("删除");
    EXPECT_EQ(alertTitle(), std::nullopt) << "a swipe asks nothing";
    EXPECT_TRUE(loadingShows()) << "the overlay stays until the reply";
    waitForReplies();
    EXPECT_EQ(toast(), "删除失败");
    // The row stays away although the deletion was refused; only its id is kept for the next
    // request.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频22", "视频23", "视频24"}));
    settle();

    reply(kDeletePath, Json{{"is_success", 1}});
    tap("编辑");
    // The rows are now 22, 23 and 24, so row 1 is video 23.
    tapRow(1);
    EXPECT_EQ(deleteColour(), VelloraColor::themeYellowColor());
    tap("删除");
    tapAlertButton("确定");
    waitForReplies();
    EXPECT_EQ(deletedIds(), (std::vector<Json>{Json::array({"21"}), Json::array({"21", "23"})}));
    EXPECT_TRUE(screen->video_id_list().empty());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频22", "视频24"}));
    // Every row is still built for its own video.
    for (std::int64_t row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<VideoTableViewCell>(table().cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell && cell->videoEntity());
        EXPECT_EQ(cell->videoEntity()->video_id, row == 0 ? "22" : "24");
    }
    settle();
}

TEST_F(FavouritesTest, ReturningToTheForegroundOrLeavingEndsTheToolbar) {
    showFavourites({"31", "32"});
    tap("编辑");
    table().tapRowAtIndexPath({0, 0});
    // Posted by hand with a row selected, so edit mode has to end without any tap on "取消".
    foundation::NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(screen->editButton()->currentTitle(), "编辑");
    EXPECT_FALSE(toolbarShows());

    tap("编辑");
    ASSERT_TRUE(toolbarShows());
    // The second way out: another screen pushed over this one while it is still in edit mode.
    navigation()->pushViewController(std::make_shared<ZRBaseTableViewController>(), false);
    advance(1.0);
    EXPECT_FALSE(toolbarShows()) << "no toolbar on the next screen";
    settle();
}

// Back from a video page offline, the placeholder stands over the rows; deleting them all once the
// network is back brings the empty-state text under it, the retry still taking the finger.
TEST_F(FavouritesTest, DeletingEveryRowUnderTheOfflinePlaceholderLeavesItsRetryToTheFinger) {
    showFavourites({"61", "62"});
    tapRow(0);
    advance(1.0);
    ASSERT_NE(topAs<VideoDetailViewController>(), nullptr);
    // The network goes while the video page is on top, so the favourites meet it only when they
    // appear again.
    setNetwork(foundation::NetworkStatus::NotReachable);
    EXPECT_TRUE(ui::Driver::back({"detail_back"})) << "no back button on show";
    advance(1.0);
    ASSERT_TRUE(placeholderShows());
    EXPECT_EQ(requestsTo(kListPath).size(), 1u) << "the offline appearance asks nothing";

    setNetwork(foundation::NetworkStatus::ViaWiFi);
    // The rows loaded earlier are still in the table under the placeholder, so edit mode has
    // something to select.
    tap("编辑");
    tap("全选");
    tap("删除");
    tapAlertButton("确定");
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(deletedIds(), (std::vector<Json>{Json::array({"61", "62"})}));
    EXPECT_TRUE(screen->editButton()->isHidden());
    // A successful deletion does not take the placeholder down; that happens only after the retry
    // below has fetched the list.
    EXPECT_TRUE(placeholderShows());
    EXPECT_EQ(brokenPromises("tap"), "");

    // Set before the retry is tapped, so that its request finds an empty list.
    reply(kListPath, videos({}));
    const auto placeholders = screen->view().subviewsOfType<ZRNoNetWorkView>();
    ASSERT_EQ(placeholders.size(), 1u);
    const auto& retry = *placeholders.front()->noNetWorkButton();
    // The tap is aimed at a point on the screen, not at the button object. An empty-state view
    // lying over the retry would catch it, and the second list request would be missing.
    const ui::Rect at = retry.convertRectTo(retry.bounds(), nullptr);
    tapAt({at.midX(), at.midY()});
    advance(1.0);
    EXPECT_EQ(requestsTo(kListPath).size(), 2u);
    EXPECT_FALSE(placeholderShows());
    EXPECT_EQ(messagesShown(), 1u);
    EXPECT_TRUE(shows(UserFavoritesListViewController::kEmptyText));
    settle();
}

TEST_F(FavouritesTest, OnlyTheLatestListIsShown) {
    showFavourites({"41"});
    // This answer is held back by 0.3 s while the next request is answered without a delay, so the
    // older list arrives last and must not replace 42 and 43.
    reply(kListPath, videos({"stale"}), 0.3);
    screen->requestData();
    // The opening request and this one; the third follows below.
    ASSERT_EQ(requestsTo(kListPath).size(), 2u);
    reply(kListPath, videos({"42", "43"}));
    screen->requestData();
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频42", "视频43"}));
    EXPECT_FALSE(loadingShows());
}

TEST_F(FavouritesTest, AThumbnailLargerThanItsButtonStaysInsideItsRow) {
    showFavourites({"51"});
    auto row = std::dynamic_pointer_cast<VideoTableViewCell>(table().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    auto& thumbnail = *row->playVideoButton();
    // A picture as the service sends them, far larger than the button.
    thumbnail.setImage(std::make_shared<ui::Image>("thumbnail", ui::Size{394, 468}));
    // Frames are settled by layout, so it is forced before they are read.
    row->layoutIfNeeded();
    // Converted to the row's coordinates, so that it can be compared with the button's frame and
    // the row's height.
    const ui::Rect shown = thumbnail.imageView().convertRectTo(thumbnail.imageView().bounds(), row.get());
    EXPECT_EQ(shown, thumbnail.frame());
    EXPECT_LE(shown.maxY(), row->bounds().height);
}

}  // namespace favourites_test
}  // namespace liststest
