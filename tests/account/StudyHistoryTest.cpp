// The study history: the four ways it loads, the upload of the signed-out history, swipe
// deletion locally and on the service, and the shared row actions of both video lists.
#include <algorithm>

#include "account/StudyHistoryViewController.h"
#include "account/UserFavoritesListViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/ListsFixture.h"
#include "video/LocalStudyHistory.h"
#include "video/VideoDetailViewController.h"
#include "video/WebPlayerViewController.h"

namespace liststest {
namespace study_history_test {

// Drives the study history screen and checks it through its row titles, toasts and the requests
// that reach the scripted service. What a load does depends on three things the tests set up
// first: whether a user is signed in, whether a local history exists, and whether the network is
// reachable. Signed out, rows come from the local history alone. Signed in, a local history is
// uploaded, and without one the service's list is fetched. Scripted replies have to be in place
// before the screen is shown, because showing it starts the load.
constexpr char kHistoryPath[] = "/user/get_study_history.aspx";
constexpr char kSyncPath[] = "/user/sync_history.aspx";
constexpr char kClearPath[] = "/user/clear_history.aspx";

class StudyHistoryTest : public ListsTest {
protected:
    // Appends in the order given, which is also the order of the rows. An append feeds two stored
    // arrays, the ids and the entities, under separate keys, and the tests check both.
    static void watched(const std::vector<std::string>& ids) {
        for (const auto& id : ids) LocalStudyHistory::append(VideoEntity::fromJson(video(id)));
    }
    // Creates and pushes a new screen at each call, so a second call in a test stands for a later
    // visit that loads afresh.
    std::shared_ptr<StudyHistoryViewController> showHistory() {
        auto screen = showPushed(StudyHistoryViewController::createStudyHistoryViewController());
        EXPECT_EQ(title(), "学习记录");
        return screen;
    }
    static std::vector<std::string> localIds() { return LocalStudyHistory::videoIds(); }
    // Adds up fetches, uploads and deletions, so one expected zero shows that the screen left the
    // service alone altogether.
    std::size_t allRequests() {
        return requestsTo(kHistoryPath).size() + requestsTo(kSyncPath).size() + requestsTo(kClearPath).size();
    }
};

TEST_F(StudyHistoryTest, SignedOutShowsTheLocalHistoryOldestFirst) {
    signOut();
    showHistory();
    EXPECT_TRUE(shows(StudyHistoryViewController::kEmptyText));
    settle();

    watched({"1", "2", "3"});
    showHistory();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频1", "视频2", "视频3"}));
    EXPECT_EQ(messagesShown(), 0u);
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height, 80);
    EXPECT_EQ(allRequests(), 0u);
    settle();
}

TEST_F(StudyHistoryTest, SignedInTheLocalHistoryIsUploadedAndDroppedOnceTaken) {
    watched({"1", "2"});
    // The 0.2 delay holds the reply back, so the next two checks see the screen while the upload
    // is still under way.
    reply(kSyncPath, videos({"9", "1", "2"}), 0.2);
    showHistory();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频1", "视频2"})) << "the local list at once";
    EXPECT_FALSE(loadingShows()) << "the upload shows no overlay";
    waitForReplies();
    advance(0.5);
    EXPECT_EQ(bodiesTo(kSyncPath).at(0)["video_ids"], Json::array({"1", "2"}));
    // The reply replaces the rows instead of being added to them: local 1, 2 and reply 9, 1, 2
    // give three rows, not five.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频9", "视频1", "视频2"}));
    // Makes the defaults load again from what was written out; a removal made only in memory would
    // not pass the two checks below.
    foundation::UserDefaults::resetStandard();
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(LocalStudyHistoryEntityKey));
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(LocalStudyHistoryVideoIdKey));

    // Next time the service's history is asked for.
    reply(kHistoryPath, videos({"9"}));
    showHistory();
    // With no local rows to show meanwhile, this load does put up the overlay, unlike the upload
    // above.
    EXPECT_TRUE(loadingShows());
    waitForReplies();
    advance(0.5);
    // Still one upload after two visits: the first one emptied the local history, so the second
    // had nothing to send.
    EXPECT_EQ(requestsTo(kSyncPath).size(), 1u);
    EXPECT_EQ(requestsTo(kHistoryPath).size(), 1u);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频9"}));
    settle();
}

TEST_F(StudyHistoryTest, AnEmptyOrFailedUploadKeepsTheLocalHistory) {
    watched({"1", "2"});
    struct Case {
        const char* name;
        std::function<void()> answer;
        // No value means that no toast may appear.
        std::optional<std::string> toastText;
    };
    // An empty list is treated like a refusal as far as storage goes: the local entries stay. Only
    // the refusal tells the user.
    const Case cases[] = {
        {"empty reply", [this] { reply(kSyncPath, videos({})); }, std::nullopt},
        {"refused", [this] { refuse(kSyncPath, "上传失败"); }, "上传失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.answer();
        showHistory();
        waitForReplies();
        EXPECT_EQ(toast(), c.toastText);
        EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频1", "视频2"}));
        foundation::UserDefaults::resetStandard();
        EXPECT_EQ(localIds(), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(LocalStudyHistory::entities().size(), 2u);
        settle();
    }
    // Each round uploads again because the round before left the local history in place, hence two
    // uploads and no fetch.
    EXPECT_EQ(requestsTo(kSyncPath).size(), 2u);
    EXPECT_TRUE(requestsTo(kHistoryPath).empty());
}

TEST_F(StudyHistoryTest, SwipingSignedOutRemovesTheEntryFromBothStoredArrays) {
    signOut();
    watched({"1", "2", "3"});
    showHistory();
    // Index paths in braces are {section, row}, so this is the middle entry, video 2. The swipe
    // only uncovers the deletion; the row goes once it is confirmed.
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 1}));
    ASSERT_TRUE(table().confirmSwipeDeletion());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频1", "视频3"}));
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(localIds(), (std::vector<std::string>{"1", "3"}));
    ASSERT_EQ(LocalStudyHistory::entities().size(), 2u);
    // Entity 3 moving up to index 1 shows that the entity array lost the same entry as the id
    // array.
    EXPECT_EQ(LocalStudyHistory::entities().at(1).video_id, "3");
    EXPECT_EQ(allRequests(), 0u);

    // Arrays of unequal length: the entry goes where it is, nothing else moves.
    foundation::UserDefaults::standard().setObject(LocalStudyHistoryVideoIdKey, Json::array({"1"}));
    // Rows follow the entity array: two rows appear although the id array now holds only "1".
    showHistory();
    ASSERT_EQ(rowTitles().size(), 2u);
    // Removes video 3, which has no counterpart in the id array. Entities go from 1, 3 to 1, and
    // the ids stay at "1".
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 1}));
    ASSERT_TRUE(table().confirmSwipeDeletion());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频1"}));
    EXPECT_EQ(localIds(), (std::vector<std::string>{"1"}));
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(table().confirmSwipeDeletion());
    advance(1.0);
    EXPECT_TRUE(shows(StudyHistoryViewController::kEmptyText));
    EXPECT_TRUE(localIds().empty());
    EXPECT_EQ(primaryEvents().back().name, "DeleteStudyRecord");
    settle();
}

TEST_F(StudyHistoryTest, SwipingSignedInAsksTheServiceToRemoveThatOneVideo) {
    reply(kHistoryPath, videos({"5", "6", "7"}));
    reply(kClearPath, videos({"5", "7"}));
    showHistory();
    waitForReplies();
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 1}));
    ASSERT_TRUE(table().confirmSwipeDeletion());
    // The row leaves the screen before the service has answered; the overlay then stays up until
    // the reply is in.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频5", "视频7"}));
    EXPECT_TRUE(loadingShows());
    waitForReplies();
    // Only the swiped id is sent, as an array of one, not the list that remains.
    EXPECT_EQ(bodiesTo(kClearPath).at(0)["video_id_list"], Json::array({"6"}));
    EXPECT_FALSE(loadingShows());

    refuse(kClearPath, "删除失败");
    ASSERT_TRUE(table().swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(table().confirmSwipeDeletion());
    waitForReplies();
    EXPECT_EQ(toast(), "删除失败");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频7"})) << "the row stays removed on screen";
    settle();
}

TEST_F(StudyHistoryTest, OfflineThePlaceholderRetriesTheLoad) {
    setNetwork(foundation::NetworkStatus::NotReachable);
    reply(kHistoryPath, videos({"8"}));
    showHistory();
    advance(1.0);
    EXPECT_TRUE(placeholderShows());
    // The placeholder comes without any request having been tried, so it rests on the network
    // status and not on a failed reply.
    EXPECT_EQ(allRequests(), 0u);
    setNetwork(foundation::NetworkStatus::ViaWiFi);
    tapPlaceholder();
    waitForReplies();
    advance(1.0);
    EXPECT_FALSE(placeholderShows());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"视频8"}));
    settle();
}

// Both video lists open the video page from a row and play in the web player from a row's request.
TEST_F(StudyHistoryTest, RowsOfBothListsOpenTheVideoPageAndThePlayer) {
    struct Case {
        const char* view;
        std::function<ui::ViewControllerPtr()> make;
        const char* path;
    };
    const Case cases[] = {
        {"StudyHistoryView", [] { return StudyHistoryViewController::createStudyHistoryViewController(); },
         kHistoryPath},
        {"FavoritesListView", [] { return UserFavoritesListViewController::createUserFavoritesListViewController(); },
         "/user/get_favorites.aspx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // The round before ended on cellular, so Wi-Fi has to be set again.
        setNetwork(foundation::NetworkStatus::ViaWiFi);
        reply(c.path, videos({"51", "52"}));
        auto screen = showPushed(c.make());
        waitForReplies();
        advance(1.0);
        tapRow(1);
        advance(1.0);
        auto* page = topAs<VideoDetailViewController>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
        const auto events = primaryEvents();
        // Searches from the newest event backwards; otherwise the second round would find the
        // first list's ChooseVideo.
        const auto choose = std::find_if(events.rbegin(), events.rend(), [](const services::AnalyticsCall& call) {
            return call.name == "ChooseVideo";
        });
        ASSERT_NE(choose, events.rend());
        EXPECT_EQ(choose->attributes, (services::AnalyticsAttributes{{"CurrentView", c.view}}));
        navigation()->popViewControllerAnimated(false);
        advance(1.0);

        // Both screens serve their cells through this interface, so the play request can be made
        // directly, without finding a button in a row.
        auto* delegate = dynamic_cast<VideoTableViewCellDelegate*>(screen.get());
        ASSERT_NE(delegate, nullptr);
        // On cellular the player asks first. Cancelling opens nothing, and the next request asks
        // again.
        setNetwork(foundation::NetworkStatus::ViaCellular);
        delegate->gotoPlayWebView(VideoEntity::fromJson(video("52")));
        EXPECT_EQ(alertTitle(), "温馨提示");
        tapAlertButton("取消");
        EXPECT_EQ(topAs<WebPlayerViewController>(), nullptr);
        delegate->gotoPlayWebView(VideoEntity::fromJson(video("52")));
        tapAlertButton("继续");
        advance(1.0);
        auto* player = topAs<WebPlayerViewController>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->currentVideoEntity().video_id, "52");
        player->dismissViewControllerAnimated(false);
        settle();
    }
}

}  // namespace study_history_test
}  // namespace liststest
