// The home page in the root tabs against the fake service: its rows, the two requests and their
// placeholders, refreshes, tab taps, and every road out of it.
#include <set>

#include "account/LoginViewController.h"
#include "browse/HomeCategoryTableViewCell.h"
#include "browse/MoreVideosViewController.h"
#include "browse/RecommendBannerView.h"
#include "browse/RecommendViewController.h"
#include "browse/SearchVideoViewController.h"
#include "browse/SubscribeButtonTableViewCell.h"
#include "browse/SubscriptionVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshControl.h"
#include "shell/HomeNoNetWorkView.h"
#include "support/WebActivityViewController.h"
#include "tests/browse/HomeFixture.h"
#include "video/WebPlayerViewController.h"

namespace apptest {
namespace home_page_test {

using services::AnalyticsAttributes;

// Checks the home page from the outside: canned replies go in, and the page's views, the
// navigation stack and the recorded events are read back. A test that cares about its data sets
// the replies before openHome or before the action that asks for them, because a reply has to be
// in place when its request is sent. Request counts add up over a test, so waitForRequests takes
// the total for a path and not the number since the last wait. Tests that compare events mostly
// call clearEvents first, which leaves out what opening the page recorded.
class HomePageTest : public HomeTest {};

// Which category (by name) or the subscribe row each row shows, with its height.
struct RowCase {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which case it belongs
    // to.
    const char* name;
    bool hasSubscription;
    int categories;
    std::vector<std::string> rows;  // "+" for the subscribe row
};

TEST_F(HomePageTest, RowsFollowTheCategoriesAndTheSubscription) {
    // The subscribe row leads when nothing is followed and closes the list when something is.
    // Without categories it is missing too, so both of those cases expect an empty table and not a
    // single "+" row.
    const std::vector<RowCase> cases = {
        {"three, following nothing", false, 3, {"+", "c0", "c1", "c2"}},
        {"three, following some", true, 3, {"c0", "c1", "c2", "+"}},
        {"none, following nothing", false, 0, {}},
        {"none, following some", true, 0, {}},
    };
    // The page opens without categories and stays open for the whole loop, so the rows of each
    // case come from the refresh and replace those of the case before.
    setCategories(0);
    openHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCategories(c.categories, c.hasSubscription);
        // Counted afresh on each pass because the earlier passes and the load itself have already
        // added requests; waiting for sent + 1 then means this pass's own refresh.
        const auto sent = service().requestsTo(kHomeCategoriesPath).size();
        post(RefreshRecommendViewKey);
        waitForRequests(kHomeCategoriesPath, sent + 1);

        auto& table = home()->recommendTableView();
        // Has to stop the test on a mismatch, as the loop below asks the page for a cell at each
        // expected index.
        ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<std::int64_t>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const auto path = ui::IndexPath::forRow(static_cast<std::int64_t>(r), 0);
            // Asks the page for the cell instead of the table, so the check doesn't depend on
            // which rows are on screen. Three categories and the subscribe row are 44 + 3 * 195 =
            // 629 points high.
            auto cell = home()->cellForRowAtIndexPath(table, path);
            if (c.rows[r] == "+") {
                EXPECT_NE(std::dynamic_pointer_cast<SubscribeButtonTableViewCell>(cell), nullptr) << r;
                EXPECT_EQ(table.rectForRowAtIndexPath(path).height, 44) << r;
            } else {
                auto row = std::dynamic_pointer_cast<HomeCategoryTableViewCell>(cell);
                ASSERT_NE(row, nullptr) << r;
                EXPECT_EQ(row->titleLabel()->text(), c.rows[r]) << r;
                // raster_id holds the category's id, and the "更多" button later passes it on to the
                // list it opens.
                EXPECT_EQ(row->raster_id(), "id-" + c.rows[r]) << r;
                EXPECT_EQ(table.rectForRowAtIndexPath(path).height, 195) << r;
            }
        }
    }
}

TEST_F(HomePageTest, LoadSendsBothRequestsAndFillsBannerAndRows) {
    setBanner(3);
    setCategories(2);
    openHome();
    EXPECT_EQ(service().requestsTo(kBannerPath).size(), 1u);
    ASSERT_EQ(service().requestsTo(kHomeCategoriesPath).size(), 1u);
    // The flag asks for the videos along with the categories; the rows fill their tiles from the
    // same reply.
    EXPECT_EQ(bodyOf(service().requestsTo(kHomeCategoriesPath)[0])["need_video"], true);

    EXPECT_EQ(home()->recommendBannderView()->objectArray().size(), 3u);
    // The banner is the table's header and not a row, which is why row indexes in these tests
    // start with the subscribe row or the first category.
    EXPECT_EQ(home()->recommendTableView().tableHeaderView(), home()->recommendBannderView());
    EXPECT_EQ(home()->recommendTableView().separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_FALSE(home()->progressHUD()->isShowing());
    EXPECT_EQ(home()->noNewView()->superview(), nullptr);
    EXPECT_EQ(home()->netWorkBannerView()->superview(), nullptr);

    // Two categories: the subscribe row invites to subscribe first.
    const auto texts = ui::Driver::visibleTexts(*home()->recommendTableView().cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(texts, std::vector<std::string>{"订阅你想要的，发现更适合你的内容"});
    // Three is where the wording changes: with two categories the text still begins with the
    // invitation to subscribe, with three only its second half is left. The load was the first
    // category request, so the refresh is the second.
    setCategories(3);
    post(RefreshRecommendViewKey);
    waitForRequests(kHomeCategoriesPath, 2);
    EXPECT_EQ(ui::Driver::visibleTexts(*home()->recommendTableView().cellForRowAtIndexPath({0, 0})),
              std::vector<std::string>{"发现更适合你的内容"});
}

TEST_F(HomePageTest, OfflineLoadShowsBothPlaceholdersAndEachRetrySendsOnlyItsOwnRequest) {
    // Must come before openHome, because the load looks at the status to decide whether to send
    // anything. The replies set below are not used until the retries.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    setBanner(2);
    setCategories(0);
    openHome(/*expectRequests=*/false);
    EXPECT_TRUE(service().requestsTo(kBannerPath).empty());
    EXPECT_TRUE(service().requestsTo(kHomeCategoriesPath).empty());

    auto banner = home()->recommendBannderView();
    auto bannerPlaceholder = home()->netWorkBannerView();
    EXPECT_EQ(bannerPlaceholder->superview(), banner.get());
    // The placeholder is a child of the banner, so its origin is 0, 0 and it takes the banner's
    // full width at a height of 180.
    EXPECT_EQ(bannerPlaceholder->frame(), (ui::Rect{0, 0, banner->width(), 180}));
    EXPECT_EQ(bannerPlaceholder->noNetWorkButton()->currentImage()->name(), "icon_nointernet");
    auto rowsPlaceholder = home()->noNewView();
    EXPECT_EQ(rowsPlaceholder->superview(), &home()->recommendTableView());
    EXPECT_EQ(rowsPlaceholder->top(), banner->bottom()) << "directly under the banner";
    EXPECT_EQ(home()->noNetWorkButton()->currentBackgroundImage()->name(), "icon_nointernet_down");
    EXPECT_EQ(home()->noNetWorkButton()->center(), rowsPlaceholder->centerPos());
    // Drops what the offline load recorded, so the exact comparisons below see the retries alone.
    clearEvents();
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);  // back before the retries

    // The rows-area button: its event and the category request only. A reply without categories
    // leaves the placeholder; one with categories takes it away.
    ASSERT_TRUE(tapOn(*home()->noNetWorkButton()));
    waitForRequests(kHomeCategoriesPath, 1);
    EXPECT_TRUE(service().requestsTo(kBannerPath).empty());
    // The attribute reads "NoNet" although the status is already ViaWiFi: it goes with the button
    // that was tapped and not with the network at that moment.
    EXPECT_EQ(events(), (std::vector<Event>{{"RefreshContent", {{"HasNet", "NoNet"}}}}));
    EXPECT_EQ(rowsPlaceholder->superview(), &home()->recommendTableView());
    // Changes the reply between two taps on the same button, so the only difference between the
    // placeholder staying and leaving is whether the reply has categories.
    setCategories(2);
    ASSERT_TRUE(tapOn(*home()->noNetWorkButton()));
    waitForRequests(kHomeCategoriesPath, 2);
    EXPECT_EQ(rowsPlaceholder->superview(), nullptr);
    // Two categories and the subscribe row make three.
    EXPECT_EQ(home()->recommendTableView().numberOfRowsInSection(0), 3);
    clearEvents();

    // The banner's placeholder: two events and the banner request only; it fades out and leaves.
    ASSERT_TRUE(tapOn(*bannerPlaceholder->noNetWorkButton()));
    waitForRequests(kBannerPath, 1);
    // Still the two requests of the rows-area retries; the banner's button added none.
    EXPECT_EQ(service().requestsTo(kHomeCategoriesPath).size(), 2u);
    EXPECT_EQ(events(), (std::vector<Event>{{"RefreshBanner", {{"HasNet", "NoNet"}}},
                                            {"RefreshHomePage", {{"Object", "Banner"}}}}));
    // The alpha reads 0 as soon as the animation starts, while the view itself is removed when the
    // animation is over. The clock therefore has to move on before the superview can be checked.
    EXPECT_EQ(bannerPlaceholder->alpha(), 0);
    loop().advance(0.4);
    EXPECT_EQ(bannerPlaceholder->superview(), nullptr);
    EXPECT_EQ(banner->objectArray().size(), 2u);
}

TEST_F(HomePageTest, BannerReplyWithoutItemsKeepsItsPlaceholderAndErrorsKeepTheRows) {
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    // A well-formed reply with an empty list, which is a different case from an error: the request
    // succeeds but gives the banner nothing to show in place of its placeholder.
    setBanner(0);
    openHome(false);
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    ASSERT_TRUE(tapOn(*home()->netWorkBannerView()->noNetWorkButton()));
    waitForRequests(kBannerPath, 1);
    settle();
    EXPECT_EQ(home()->netWorkBannerView()->superview(), home()->recommendBannderView().get());

    // Pull-down with categories, then a failing category reply: the toast, the rows stay.
    setCategories(2);
    pullDown();
    // The first category request of this test: the offline load sent none, and the banner's retry
    // asks for the banner alone.
    waitForRequests(kHomeCategoriesPath, 1);
    ASSERT_EQ(home()->recommendTableView().numberOfRowsInSection(0), 3);
    // The HTTP status is still 200; the failure is told by error_code in the body, and the toast
    // takes its words from error_message.
    service().setReply(kHomeCategoriesPath, {200, "text/html", R"({"error_code":7,"error_message":"服务繁忙"})"});
    pullDown();
    waitForRequests(kHomeCategoriesPath, 2);
    EXPECT_EQ(toastText(*home()), "服务繁忙");
    // The refresh control has to end on a failed reply as well, or it would go on spinning over
    // the old rows.
    EXPECT_FALSE(refreshHeader().isRefreshing());
    EXPECT_EQ(home()->recommendTableView().numberOfRowsInSection(0), 3);
}

TEST_F(HomePageTest, PullDownSendsBothAndEndsOnTheCategoryReply) {
    setBanner(1);
    setCategories(1);
    openHome();
    // The banner's reply comes late; the control ends with the category reply.
    service().setReply(kBannerPath, {200, "text/html", bannerReply(2), 0, true});
    pullDown();
    EXPECT_TRUE(refreshHeader().isRefreshing());
    // Returns although the banner's reply is still held, which makes the state between the two
    // replies visible.
    waitForReplies();
    EXPECT_FALSE(refreshHeader().isRefreshing());
    // One request from the load and one from the pull-down. The item count below is still 1, from
    // the load, until the held reply with two items is let go.
    EXPECT_EQ(service().requestsTo(kBannerPath).size(), 2u);
    EXPECT_EQ(home()->recommendBannderView()->objectArray().size(), 1u) << "the banner's reply is still on its way";
    ASSERT_EQ(service().release(kBannerPath), 1u);
    waitForReplies();
    EXPECT_EQ(home()->recommendBannderView()->objectArray().size(), 2u);
    EXPECT_TRUE(events().empty()) << "a pull-down sends no event";
}

TEST_F(HomePageTest, RefreshNotificationReloadsOnlyTheRows) {
    setBanner(1);
    setCategories(1);
    openHome();
    // The new reply differs in both number and subscription, so 3 categories + 1 subscribe row = 4
    // rows can only come from the refresh.
    setCategories(3, true);
    post(RefreshRecommendViewKey);
    waitForRequests(kHomeCategoriesPath, 2);
    // The count stays at the load's single request, which shows that the notification leaves the
    // banner alone.
    EXPECT_EQ(service().requestsTo(kBannerPath).size(), 1u);
    EXPECT_EQ(home()->recommendTableView().numberOfRowsInSection(0), 4);
}

TEST_F(HomePageTest, FirstLaunchPushesTheTutorialAndStillSendsBothRequests) {
    // Set before openHome, since the page reads the flag while opening and clears it, so that the
    // tutorial comes up once.
    defaults().setBool(IsFirstLaunchKey, true);
    setBanner(1);
    setCategories(1);
    openHome();
    // The home page at the bottom and the tutorial on top of it. Being covered must not keep the
    // home page from loading, hence the two request checks.
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u);
    EXPECT_FALSE(defaults().boolForKey(IsFirstLaunchKey));
    EXPECT_EQ(service().requestsTo(kBannerPath).size(), 1u);
    EXPECT_EQ(service().requestsTo(kHomeCategoriesPath).size(), 1u);
}

TEST_F(HomePageTest, EveryTabTapScrollsTheHomeTableToItsTop) {
    setCategories(3);
    openHome();
    std::vector<double> durations;
    // The observer holds a reference to the local vector and is set on ui::View itself, so it has
    // to be taken off again before this test returns.
    ui::View::setAnimationObserver([&](double duration, double) { durations.push_back(duration); });
    // Tabs 1 and 2 come first to show that the home table scrolls even when the tap leads to
    // another tab; tab 0 then covers coming back.
    for (std::size_t tab : {1u, 2u, 0u}) {
        // Moved away from the top on each pass, otherwise the second and third taps would find the
        // table at 0 already and prove nothing.
        home()->recommendTableView().setContentOffset({0, 300});
        durations.clear();
        ASSERT_TRUE(ui::Driver::tapTab(tab));
        EXPECT_EQ(home()->recommendTableView().contentOffset(), (ui::Point{0, 0})) << tab;
        // Looks for 0.3 among the recorded durations instead of comparing the whole list, because
        // the tap may start other animations too.
        EXPECT_NE(std::find(durations.begin(), durations.end(), 0.3), durations.end()) << tab;
        EXPECT_EQ(tabs()->selectedIndex(), tab) << "the selection goes ahead";
        settle();
    }
    ui::View::setAnimationObserver({});

    // While a pull-down refreshes, the top keeps the header in view; the rows come back to 0 as it ends.
    service().setReply(kHomeCategoriesPath, {200, "text/html", categoriesReply(3, false), 0, true});
    pullDown();
    ASSERT_TRUE(refreshHeader().isRefreshing());
    home()->recommendTableView().setContentOffset({0, 300});
    ASSERT_TRUE(ui::Driver::tapTab(0));
    settle();
    // During a refresh the top lies one header height above 0. Scrolling to 0 here would hide the
    // spinning header.
    EXPECT_EQ(home()->recommendTableView().contentOffset(), (ui::Point{0, -ui::RefreshControl::kHeight}));
    ASSERT_EQ(service().release(kHomeCategoriesPath), 1u);
    waitForReplies();
    EXPECT_FALSE(refreshHeader().isRefreshing());
    EXPECT_EQ(home()->recommendTableView().contentOffset(), (ui::Point{0, 0}));
}

TEST_F(HomePageTest, BannerItemsOpenTheActivityPageOrTheUnitPage) {
    setBanner(2);  // item 1 is an activity
    openHome();
    clearEvents();
    // Calls the banner's delegate method directly, so the test needs no particular page to be in
    // view. The item alone decides between the two pages.
    home()->gotoPlayDetailView(home()->recommendBannderView()->objectArray()[1]);
    settle();
    auto* activity = dynamic_cast<WebActivityViewController*>(stack(0)->topViewController());
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->recommendEntity().activity_url, "http://pages.test/activity/1.html");
    EXPECT_TRUE(activity->hidesBottomBarWhenPushed());
    // Takes the activity page off without an animation, so the next call starts from the home page
    // again.
    stack(0)->popViewControllerAnimated(false);

    home()->gotoPlayDetailView(home()->recommendBannderView()->objectArray()[0]);
    settle();
    auto* unit = dynamic_cast<UnitDetailViewController*>(stack(0)->topViewController());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->category_id(), "unit-b0");

    // The second service hears the banner tap as "WebView".
    EXPECT_EQ(events(), (std::vector<Event>{{"BannerEvent", {{"Activity", "Activity"}}},
                                            {"BannerEvent", {{"VideoDetail", "VideoDetail"}}}}));
    EXPECT_EQ(secondaryEvents(), (std::vector<Event>{{"WebView", {{"Activity", "Activity"}}},
                                                     {"WebView", {{"VideoDetail", "VideoDetail"}}}}));
}

TEST_F(HomePageTest, TileAndMoreButtonOfACategoryRow) {
    setCategories(2);
    openHome();
    clearEvents();
    // Row 1 shows category c0; its second tile belongs to unit "unit-c0-1".
    ASSERT_TRUE(ui::Driver::tapText("c0 video 1"));
    settle();
    auto* unit = dynamic_cast<UnitDetailViewController*>(stack(0)->topViewController());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->category_id(), "unit-c0-1");
    EXPECT_EQ(events(), (std::vector<Event>{{"ChooseVideo", {{"CurrentView", "HomePageView"}}}}));
    // For a tile tap both services get the same name and attributes, unlike the banner tap, whose
    // name differs between them.
    EXPECT_EQ(secondaryEvents(), events());
    ASSERT_TRUE(ui::Driver::back());
    settle();

    clearEvents();
    // Row 0 is the subscribe row because nothing is followed, so category c0 is at row 1.
    auto row = std::dynamic_pointer_cast<HomeCategoryTableViewCell>(
        home()->recommendTableView().cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(tapOn(*row->moreButton()));
    settle();
    auto* more = dynamic_cast<MoreVideosViewController*>(stack(0)->topViewController());
    ASSERT_NE(more, nullptr);
    // The list gets its category from the row: the id to ask with and the name as its title.
    EXPECT_EQ(more->raster_id(), "id-c0");
    EXPECT_EQ(more->title(), "c0");
    EXPECT_TRUE(more->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs()->tabBar().isHidden());
    EXPECT_TRUE(events().empty()) << "更多 sends no event";
}

TEST_F(HomePageTest, ARowOfAHundredThousandTilesKeepsViewsForTheTilesOnShow) {
    service().setReply(kHomeCategoriesPath,
                       {200, "text/html",
                        R"({"data":{"has_subscription":false,"category_list":[{"category_id":"id-c0",)"
                        R"("category_name":"c0","has_more":true,"video_list":)" +
                            videoListText("c0", 100000) + "}]}}"});
    openHome();
    auto row = std::dynamic_pointer_cast<HomeCategoryTableViewCell>(
        home()->recommendTableView().cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    auto& strip = *row->videoScrollView();
    // Each tile takes 130 points, so the strip is 13,000,000 points wide. The content size covers
    // the full list although views exist for just a few tiles.
    ASSERT_EQ(strip.contentSize().width, 130.0 * 100000);
    // Collects the distinct views met at all the positions visited; its size at the end tells
    // whether views were reused or made anew.
    std::set<const ui::View*> tiles;
    auto shown = [&] {
        std::vector<std::string> titles;
        for (const auto& tile : strip.visibleTiles()) {
            tiles.insert(tile.get());
            // The cast is unchecked and relies on the title label being a tile's second subview.
            titles.push_back(static_cast<ui::Label&>(*tile->subviews().at(1)).text());
        }
        return titles;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"c0 video 0", "c0 video 1", "c0 video 2"}));

    // A finger moves the strip on by some tiles; then it goes to the far end and back to the middle.
    const ui::Rect onWindow = strip.convertRectTo(strip.bounds(), nullptr);
    swipe({onWindow.midX() + 120, onWindow.midY()}, {onWindow.midX() - 120, onWindow.midY()});
    advance(1);
    // The finger travels 240 points, so an offset beyond that shows the strip ran on after the
    // finger left.
    ASSERT_GT(strip.contentOffset().x, 240);
    // Dividing by 130 and dropping the fraction gives the tile at the left edge: an offset of 300
    // gives tile 2.
    const auto first = static_cast<std::size_t>(strip.contentOffset().x / 130);
    EXPECT_EQ(shown().front(), "c0 video " + std::to_string(first));
    strip.setContentOffset({strip.maxContentOffset().x, 0});
    advance(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"c0 video 99997", "c0 video 99998", "c0 video 99999"}));
    strip.setContentOffset({130.0 * 50000, 0});
    advance(0);
    EXPECT_EQ(shown().front(), "c0 video 50000");
    // Four tiles can show at once when the offset lies between two tiles, and three when it lies
    // on a tile's edge as it does now. Hence 4 for the whole run and 3 for the subviews at this
    // moment.
    EXPECT_LE(tiles.size(), 4u) << "the strip reuses its few tiles";
    EXPECT_LE(strip.subviews().size(), 3u);

    // A tile on show opens its own video's unit.
    tap("c0 video 50001");
    settle();
    auto* unit = dynamic_cast<UnitDetailViewController*>(stack(0)->topViewController());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->category_id(), "unit-c0-50001");
}

TEST_F(HomePageTest, OutOfRangeIndexesAreIgnored) {
    setBanner(1);
    setCategories(1);
    openHome();
    clearEvents();
    std::vector<VideoListModel> two(2);
    // With two videos the valid indexes are 0 and 1, so 2 is the first one past the end, and -1
    // tests the lower side.
    home()->gotoVideoDetaViewWithIndex(2, two);
    home()->gotoVideoDetaViewWithIndex(-1, two);
    auto stray = std::make_shared<ui::Button>();
    // The banner finds the item by the button's tag. With one item only tag 0 is valid, so tag 1
    // must be dropped.
    stray->setTag(1);
    home()->recommendBannderView()->actionToPlayVideo(*stray);
    settle();
    // Both effects have to be missing: nothing is pushed on the home page, and no event is
    // recorded for a tap that leads nowhere.
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_TRUE(events().empty());
}

TEST_F(HomePageTest, SubscribeRowAsksToSignInOrOpensTheEditor) {
    setCategories(2);
    openHome();
    clearEvents();
    ASSERT_TRUE(ui::Driver::tapText("订阅你想要的，发现更适合你的内容"));
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"SubscribeUnlogin", {}}}));
    // The login screen is presented in a navigation controller of its own and not pushed, so the
    // home stack stays as it was.
    auto* presented = dynamic_cast<ui::NavigationController*>(home()->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_NE(dynamic_cast<LoginViewController*>(presented->topViewController()), nullptr);
    presented->dismissViewControllerAnimated(false);

    // Signed in (the login screen would post the refresh): the editor, with the subscription state.
    signIn();
    // The page acts on the subscription state of its last reply, so a new reply and a refresh are
    // needed before the row can report "HasSubscribe".
    setCategories(2, true);
    post(RefreshRecommendViewKey);
    waitForRequests(kHomeCategoriesPath, 2);
    clearEvents();
    // The subscribe row is now the last one.
    auto row = std::dynamic_pointer_cast<SubscribeButtonTableViewCell>(
        home()->cellForRowAtIndexPath(home()->recommendTableView(), {0, 2}));
    ASSERT_NE(row, nullptr);
    // The cell comes from the page with its connection to the page already made; running its
    // action is enough to reach the editor.
    row->subscribeAction();
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"Subscribe", {{"HasSubscribe", "HasSubscribe"}}}}));
    EXPECT_NE(dynamic_cast<SubscriptionVideoViewController*>(stack(0)->topViewController()), nullptr);
}

TEST_F(HomePageTest, SearchButtonOpensTheSearchOfEverything) {
    openHome();
    clearEvents();
    auto button = home()->navigationItem().rightBarButtonItem()->customView();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(tapOn(*button));
    settle();
    auto* search = dynamic_cast<SearchVideoViewController*>(stack(0)->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->category_id(), "");
    // The name field carries the search prompt here, as no single category was chosen.
    EXPECT_EQ(search->category_name(), "搜索一个课题、单元、知识点");
    EXPECT_EQ(events(), (std::vector<Event>{{"ClickToSearch", {{"Entrance", "HomePage"}}}}));
}

TEST_F(HomePageTest, WebPlayerOpensAtOnceOrAfterTheCellularQuestion) {
    openHome();
    VideoEntity video;
    video.video_id = "v9";
    home()->gotoPlayWebView(video);
    settle();
    auto* player = dynamic_cast<WebPlayerViewController*>(home()->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currentVideoEntity().video_id, "v9");
    player->dismissViewControllerAnimated(false);

    // From here on the player has to wait for an answer, which is why nothing is presented right
    // after the call.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaCellular);
    // The order matters: "取消" must leave nothing presented, and the check at the start of the
    // second pass confirms it. "继续" comes last because it leaves the player open.
    for (const char* answer : {"取消", "继续"}) {
        home()->gotoPlayWebView(video);
        EXPECT_EQ(home()->presentedViewController(), nullptr) << answer;
        ASSERT_TRUE(ui::Driver::tapAlertButton(answer));
        settle();
    }
    EXPECT_NE(dynamic_cast<WebPlayerViewController*>(home()->presentedViewController()), nullptr);
}

}  // namespace home_page_test
}  // namespace apptest
