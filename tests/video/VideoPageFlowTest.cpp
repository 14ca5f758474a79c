// The video page over time: its load and appearances (one detail request each, errors that keep
// the content, only the latest reply shown), the replies screen from reply rows, the function
// row's reload on a finished download, praise across videos, and the play road.
#include "comments/AllReplyViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/video/VideoPageFixture.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/VePlayerViewController.h"
#include "video/VideoTitleTableViewCell.h"

namespace videopage {
namespace video_page_flow_test {

using foundation::NetworkStatus;
using foundation::Reachability;

// Pushes the page onto the harness's navigation, feeds it detail replies and moves time on with
// advance(), then reads its views, its requests and the screen on top. A reply has to be set
// before the step that asks for it, since opening, reappearing, switching video and requestData()
// all send a detail request. The delays in the replies decide which of two arrives first. The play
// tests add a fixture that finds the player through the page's presented controller; there the
// network status is set before the play button is used, because it decides between the player and
// a warning.
TEST_F(VideoPageTest, LoadBuildsTheHeaderOnceAndPlacesTheTableUnderTheStatusBar) {
    setDetail(detail("v1"));
    auto page = open();
    EXPECT_EQ(primaryEvents().at(0).name, "VideoDetails");
    EXPECT_TRUE(primaryEvents().at(0).attributes.empty());
    auto& table = page->videoDetailTableView();
    EXPECT_EQ(table.frame(), (ui::Rect{0, 20, page->view().width(), page->view().height() - 20}));
    EXPECT_EQ(table.tableHeaderView(), page->videoDetailHeaderView());
    EXPECT_EQ(page->videoDetailHeaderView()->frame(), (ui::Rect{0, 0, 320, 200}));
    EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    // Centred in the 320 by 200 header: (320 - 60) / 2 = 130 and (200 - 60) / 2 = 70.
    EXPECT_EQ(page->playButton()->frame(), (ui::Rect{130, 70, 60, 60}));
    EXPECT_EQ(page->backButton()->frame(), (ui::Rect{10, 30, 32, 32}));
    EXPECT_EQ(page->backButton()->superview(), &page->view()) << "stays in place while the table scrolls";
    // Its 10 points end at 200, flush with the bottom of the header.
    EXPECT_EQ(page->bottomStripImageView()->frame(), (ui::Rect{0, 190, 320, 10}));
    EXPECT_EQ(page->bottomStripImageView()->image()->capInsets(), (ui::EdgeInsets{5, 10, 5, 10}));
    EXPECT_EQ(page->tableHeaderImage()->imageURL(), "http://127.0.0.1:1/v1.png");
    EXPECT_EQ(navigation()->navigationBar().barTintColor(), ui::Color::whiteColor());
    EXPECT_TRUE(navigation()->isNavigationBarHidden());

    // The navigation bar is hidden, so the page's own arrow has to do the popping.
    ASSERT_TRUE(ui::tap(*page->backButton()));
    settle();
    EXPECT_NE(top(), page.get());
}

TEST_F(VideoPageTest, EachAppearanceAsksOnceAndAnErrorKeepsTheContent) {
    setDetail(detail("v1", 2));
    auto page = open();
    EXPECT_EQ(requestsTo(kDetailPath).size(), 1u);
    EXPECT_EQ(bodiesTo(kDetailPath).at(0)["video_id"], "v1");
    EXPECT_FALSE(loadingShows());

    // Replaces the reply after the first load, so only the second appearance meets the error.
    service().setReply(kDetailPath, {200, "text/html", R"({"error_code":7,"error_message":"视频不存在"})"});
    // A blank screen covers the page and is popped again, which makes the same page object appear
    // a second time.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    navigation()->popViewControllerAnimated(false);
    // Looked at before time moves, while the second request is still open.
    EXPECT_TRUE(loadingShows());
    advance(0.5);
    EXPECT_EQ(requestsTo(kDetailPath).size(), 2u);
    EXPECT_EQ(toast(), "视频不存在");
    EXPECT_FALSE(loadingShows());
    EXPECT_EQ(page->videoDetailModel()->video_id, "v1");
    // The two related videos share one row, so the count is 1 and not 2.
    EXPECT_EQ(page->numberOfRowsInSection(page->videoDetailTableView(), 4), 1) << "the related row stays";
}

// On a slow network the loading overlay covers the page, but not its back arrow.
TEST_F(VideoPageTest, TheBackArrowTakesATapWhileTheOverlayShows) {
    setDetail(detail("v1"));
    // The reply is held until it is released below, so the overlay stays up however far time is
    // advanced.
    service().hold(kDetailPath);
    auto page = open("v1", false);
    advance(1.0);
    ASSERT_TRUE(loadingShows());
    const auto& arrow = *page->backButton();
    // Taps at the arrow's place on the screen and not on the object, so an overlay lying above it
    // would catch the tap and fail the test.
    tapAt(arrow.convertPointTo({arrow.width() / 2, arrow.height() / 2}, nullptr));
    settle();
    EXPECT_NE(top(), page.get()) << "the page has gone";
    // The reply now reaches a page that has been popped but is still kept alive by this test's
    // pointer.
    service().release(kDetailPath);
    settle();
}

TEST_F(VideoPageTest, EveryReplyRowOpensTheRepliesOfItsComment) {
    // The second comment has 7 replies but brings only 3. Its rows 1 to 4 are one more than the
    // replies that came, and the extra row has to open the same screen.
    setDetail(detail("v1", 0, 2, Json::array({videopage::comment(0, 0, 0), videopage::comment(9, 7, 3)})));
    auto page = open();
    for (std::int64_t row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        tapRow(row, 7);
        settle();
        auto* replies = topAs<AllReplyViewController>();
        ASSERT_NE(replies, nullptr);
        EXPECT_EQ(replies->videoid(), "v1");
        EXPECT_EQ(replies->commentId(), "c9");
        EXPECT_EQ(replies->parentid(), "c9");
        // No single reply is addressed, whichever row was tapped: the screen opens on the comment
        // itself.
        EXPECT_FALSE(replies->replyid());
        EXPECT_FALSE(replies->replyName());
        pop();
        EXPECT_EQ(top(), page.get());
    }
    // Taps on other parts of the page, among them the first comment's section, must not lead to
    // another screen.
    for (auto section : {0, 3, 6}) {
        tapRow(0, section);
        settle();
        EXPECT_EQ(top(), page.get()) << "section " << section;
    }
}

TEST_F(VideoPageTest, ALateReplyForAVideoLeftBehindIsNotShown) {
    // Answers by the id asked for: v1 after 0.4 seconds, v2 at once. The reply to the older
    // request therefore comes last, and it must not overwrite the newer one.
    service().setScript(kDetailPath, [](const testsupport::RecordedRequest& request) {
        const auto id = Json::parse(request.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html", dataOf(detail(id)), id == "v1" ? 0.4 : 0.0};
    });
    auto page = open("v1", false);
    ASSERT_FALSE(page->videoDetailModel()) << "the first reply is held back";
    page->gotoVideoDetailViewWithVideoEntity(entity("v2"));  // a video chosen among the related ones
    // Long enough for both replies, so the checks below see the state after the late one has
    // arrived.
    advance(1.0);
    EXPECT_EQ(requestsTo(kDetailPath).size(), 2u);
    EXPECT_EQ(page->videoDetailModel()->video_id, "v2");
    EXPECT_FALSE(loadingShows());
    EXPECT_EQ(page->tableHeaderImage()->imageURL(), "http://127.0.0.1:1/v2.png");
}

TEST_F(VideoPageTest, APraisedVideoThenAnotherOnTheSamePageCanBePraised) {
    signIn();
    Json praised = detail("v1");
    praised["is_praise"] = true;
    setDetail(praised);
    auto page = open();
    auto row = std::dynamic_pointer_cast<LikeVideoTableViewCell>(
        page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->praiseButton()->isSelected());
    // Called directly on a video that is already praised; the button then stops taking touches.
    row->praiseVideoAction();  // a tap on the praised button
    EXPECT_FALSE(row->praiseButton()->isUserInteractionEnabled());

    setDetail(detail("v2"));
    // The same page and table now show another video, so both the selected state and the blocked
    // touches must be undone when the row is filled again.
    page->gotoVideoDetailViewWithVideoEntity(entity("v2"));
    advance(1.0);
    // Fetched again, as the table may use a different cell after the reload.
    row = std::dynamic_pointer_cast<LikeVideoTableViewCell>(
        page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->praiseButton()->isSelected());
    EXPECT_TRUE(row->praiseButton()->isUserInteractionEnabled());
}

// Counts how often the function row is filled.
class CountingPage : public VideoDetailViewController {
public:
    // Counts calls for section 1, the function row, and leaves the filling to the real page.
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
        if (indexPath.section == 1) ++functionFills;
        return VideoDetailViewController::cellForRowAtIndexPath(tableView, indexPath);
    }
    int functionFills = 0;
};

TEST_F(VideoPageTest, AFinishedDownloadReloadsTheFunctionRowOnceAfterManyAppearances) {
    setDetail(detail("v1"));
    auto page = std::make_shared<CountingPage>();
    // The page's factory would build the base class, so the subclass is made directly and given
    // its entity by hand.
    page->setCurrentVideoEntity(entity("v1"));
    showPushed(page);
    advance(1.0);
    // With the first showing this makes three appearances and so three requests. An observer added
    // at each appearance and not removed would fill the row three times for one notification.
    for (int i = 0; i < 2; ++i) {
        navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
        settle();
        pop();
    }
    EXPECT_EQ(requestsTo(kDetailPath).size(), 3u);
    const int before = page->functionFills;
    // The cell itself is kept, not its text: if the whole table reloaded, the title row could come
    // back as another object.
    const auto titleBefore = page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
    // Makes the table carry out the reload now, so that the fill is counted.
    page->videoDetailTableView().layoutIfNeeded();
    EXPECT_EQ(page->functionFills - before, 1);
    EXPECT_EQ(page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)), titleBefore)
        << "only the function row reloads";
}

class PlayRoadTest : public VideoPageTest {
protected:
    // Null when the page presents nothing or something other than the player. The page must have
    // been opened first.
    VePlayerViewController* player() const {
        return dynamic_cast<VePlayerViewController*>(page->presentedViewController());
    }
    // The page of v1 on Wi-Fi, its play button tapped: the player stands over it in landscape.
    void playFromThePage() {
        // Contains ASSERTs, which end only this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE
        // so that they stop as well.
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        setDetail(detail("v1"));
        page = open();
        ASSERT_TRUE(ui::tap(*page->playButton()));
        advance(1.0);
        ASSERT_NE(player(), nullptr);
        ASSERT_GT(window()->width(), window()->height()) << "the player stands in landscape";
    }
    std::shared_ptr<VideoDetailViewController> page;
};

TEST_F(PlayRoadTest, OffCellularThePlayerGetsTheContinuousList) {
    // The first number is the index in the server's reply, the second the position where the
    // player must start.
    struct Case {
        std::int64_t index;
        std::int64_t starts;
    };
    // The list has three videos, so 0 to 2 are valid. 1 is kept, while 7 and -1 lie outside and
    // both fall back to 0.
    for (const auto& c : {Case{1, 1}, Case{7, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        Json reply = detail("v1");
        reply["continuous_play_current_index"] = c.index;
        setDetail(reply);
        page = open();
        ASSERT_TRUE(ui::tap(*page->playButton()));
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(player()->entityArray().size(), 3u);
        EXPECT_EQ(player()->currentIndex(), c.starts);
        EXPECT_FALSE(player()->isLocalVideos());
        // The player holds its delegate weakly, hence the lock. The cast picks the page's delegate
        // base, so both sides are pointers to the same type.
        EXPECT_EQ(player()->delegate().lock().get(), static_cast<VePlayerViewDelegate*>(page.get()));
        EXPECT_EQ(primaryEvents().back().name, "PlayVideo");
        EXPECT_EQ(primaryEvents().back().attributes,
                  (services::AnalyticsAttributes{{"VideoId", "v1"}, {"VideoTitle", "分子"}}));
        EXPECT_TRUE(page->progressHUD()->isShowing()) << "kept while the player shows";
        // Dismisses the player and pops the page, so the next index starts with a new page.
        player()->dismissViewControllerAnimated(false);
        settle();
        pop();
    }
}

// The player leaves in landscape; the page asks again as it comes back, and the rows its reply
// lays out take the upright width, not the landscape one.
TEST_F(PlayRoadTest, ThePageComingBackFromThePlayerLaysOutItsRowsUpright) {
    ASSERT_NO_FATAL_FAILURE(playFromThePage());
    tapAt({15, 15});  // its back arrow, at the top left
    settle();
    ASSERT_EQ(player(), nullptr);
    // The window must be upright again before the row checks below mean anything.
    ASSERT_LT(window()->width(), window()->height());
    EXPECT_EQ(brokenPromises("wide"), "");
    EXPECT_EQ(brokenPromises("text edge"), "");
}

// A reply that comes while the landscape player covers the page fills its rows at the landscape
// width; the page fills them again upright as it comes back, before its next reply.
TEST_F(PlayRoadTest, RowsFilledUnderThePlayerAreFilledAgainUprightAsThePageComesBack) {
    ASSERT_NO_FATAL_FAILURE(playFromThePage());
    page->requestData();  // as an appearance's request answered late does
    // Lets the reply arrive while the player still holds the window in landscape, so the rows are
    // filled at the wrong width for the upright page.
    advance(0.1);
    // The next reply takes 1.5 seconds and the rows are checked after 0.5, so what is seen is the
    // page's own refilling and not the effect of new data.
    service().setReply(kDetailPath, {200, "text/html", dataOf(detail("v1")), 1.5});
    tapAt({15, 15});  // the player's back arrow, at the top left
    advance(0.5);
    ASSERT_EQ(player(), nullptr);
    EXPECT_EQ(brokenPromises("wide"), "");
    settle();
}

TEST_F(PlayRoadTest, OnCellularTheWarningComesFirst) {
    Reachability::shared().setStatus(NetworkStatus::ViaCellular);
    setDetail(detail("v1"));
    page = open();
    // On cellular the tap leads to the alert, and the player may not appear until the user agrees.
    ASSERT_TRUE(ui::tap(*page->playButton()));
    EXPECT_EQ(alertTitle(), "温馨提示");
    EXPECT_EQ(player(), nullptr);
    tapAlertButton("取消");
    settle();
    EXPECT_EQ(player(), nullptr);
    EXPECT_FALSE(loadingShows());

    // Cancelling is not remembered as an answer: the second tap brings the warning up again.
    // Agreeing starts at index 1, the one in the detail reply.
    ASSERT_TRUE(ui::tap(*page->playButton()));
    tapAlertButton("继续");
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->currentIndex(), 1);
}

TEST_F(PlayRoadTest, BeforeAnyReplyNothingPlays) {
    Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    service().setReply(kDetailPath, {200, "text/html", dataOf(detail("v1")), 0.3});
    page = open("v1", false);
    // The handler is called directly, before time has moved, so there is no detail yet and no list
    // to play.
    page->playButtonAction(*page->playButton());
    EXPECT_EQ(player(), nullptr);
    advance(1.0);
    Json empty = detail("v1");
    // The second way to have nothing to play: a detail has loaded, but its list is empty. The tap
    // must open no player and leave no overlay behind.
    empty["continuous_play_videos"] = Json::array();
    setDetail(empty);
    page->requestData();
    advance(1.0);
    page->playButtonAction(*page->playButton());
    settle();
    EXPECT_EQ(player(), nullptr);
    EXPECT_FALSE(loadingShows());
}

TEST_F(PlayRoadTest, AnInterstitialHandedBackShowsOverThePage) {
    setDetail(detail("v1"));
    page = open();
    auto ad = services::InterstitialAd::create("key", "placement");
    ad->loadAd();
    // The ad has to finish loading before it is handed to the page.
    ASSERT_TRUE(ad->completeLoad());
    page->showGDT_ADActionWithGDTMobInterstitial(ad);
    // The ad refers to the presenting screen weakly; the cast compares it as the page's view
    // controller base.
    EXPECT_EQ(ad->presentedFrom().lock().get(), static_cast<ui::ViewController*>(page.get()));
}

}  // namespace video_page_flow_test
}  // namespace videopage
