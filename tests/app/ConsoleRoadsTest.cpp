// The console's roads to the screens that no screen of the app opens: each shows its screen with
// what the service sent, `open` alone lists every road, and a road's arguments are checked.
#include <sstream>

#include "account/StudyHistoryViewController.h"
#include "app/AppConsole.h"
#include "download/UnitDownloadViewController.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Driver.h"
#include "platform/ui/WebView.h"
#include "shell/Block.h"
#include "video/WebPlayerViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace console_roads_test {

// Each test starts signed out on the root screen, past the first launch. Whatever the console
// says, at once or when a late reply comes, gathers in `out`, so tests empty it before a command
// whose words they check.
class ConsoleRoadsTest : public AppTest {
protected:
    // Must stay declared above `console`: members are built in this order, and the console is
    // handed this stream.
    std::ostringstream out;
    AppConsole console{out, [] {}};

    void SetUp() override {
        AppTest::SetUp();
        // Written between the base set-up and the launch, so that the launch already finds the
        // flag false.
        defaults().setBool(IsFirstLaunchKey, false);
        launchToRoot();
        waitForReplies();
        settle();
    }
};

// The rows share one running app and their order matters. Each row leaves its screen again, so the
// next road starts from the same place.
TEST_F(ConsoleRoadsTest, EachRoadShowsItsScreenWithWhatTheServiceSent) {
    const Json videos = {{"video_list", Json::array({{{"video_id", "v1"}, {"video_title", "蜡烛的燃烧"}}})}};
    service().setReply("/video/get_video_list.aspx", {200, "text/html", dataReply(videos)});
    // Set once, this reply serves all three classify rows, so only the level in the request's body
    // tells them apart.
    service().setReply(
        "/category/get_category.aspx",
        {200, "text/html",
         dataReply({{"category_list", Json::array({{{"category_id", "g7"}, {"category_name", "七年级"}}})}})});
    service().setReply(
        "/video/get_video.aspx",
        {200, "text/html", dataReply({{"video_id", "v1"}, {"video_title", "蜡烛的燃烧"}, {"youku_id", "XM1"}})});
    // The level 99 row is the highest level accepted; the test of bad arguments has 100 refused.
    const struct {
        std::string line;
        std::string screen;
        std::string path;   // the request it sends ("" none)
        std::string param;  // "name=value" that request's body carries
        std::string shows;  // a text on show once its reply came
    } roads[] = {
        {"open videos c7", "VideoListViewController", "/video/get_video_list.aspx", "category_id=c7", "蜡烛的燃烧"},
        {"open classify", "ClassifyViewController", "/category/get_category.aspx", "category_level=1", "七年级"},
        {"open classify g7 3", "ClassifyViewController", "/category/get_category.aspx", "category_level=3", "七年级"},
        {"open classify g7 99", "ClassifyViewController", "/category/get_category.aspx", "category_level=99", "七年级"},
        {"open webplayer v1", "WebPlayerViewController", "/video/get_video.aspx", "video_id=v1", "返回"},
        // Signed out, the web player wrote the video into the local history.
        {"open history", "StudyHistoryViewController", "", "", "蜡烛的燃烧"},
        {"open apps", "AppRecommendViewController", "", "", "精彩应用推荐"},
        {"open favourites", "UserFavoritesListViewController", "", "", "我的收藏"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.line);
        // Counts the requests already sent to this path. If two classify requests went before, the
        // wait is for a third; without the count an earlier row's request would satisfy it and its
        // old body would be checked.
        const auto before = road.path.empty() ? 0 : requestsTo(road.path).size();
        out.str("");
        ASSERT_TRUE(console.execute(road.line)) << out.str();
        if (!road.path.empty()) {
            waitForRequests(road.path, before + 1);
            const auto sent = bodiesTo(road.path).back();
            const auto eq = road.param.find('=');
            // For "category_level=99" the sign is at index 14, which gives the name
            // "category_level" and the value "99". A parameter missing from the body reads as ""
            // and fails the comparison.
            EXPECT_EQ(sent.value(road.param.substr(0, eq), ""), road.param.substr(eq + 1)) << sent.dump();
        }
        settle();
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(top()->className(), road.screen);
        // Some screens carry the expected text only in their title, so either place will do.
        EXPECT_TRUE(shows(road.shows) || title() == road.shows) << ui::Driver::dumpScreen();
        EXPECT_EQ(out.str(), "");
        if (auto* player = topAs<WebPlayerViewController>()) {
            // XM1 stands only in the reply of get_video.aspx, not in the video list, so the player
            // must hold what its own request brought.
            EXPECT_EQ(player->currentVideoEntity().youku_id, "XM1");
            // The page's side finishes its load (screen tells); then "返回" closes the player.
            const auto page = [this] {
                // Each call empties `out` and runs `screen` anew, so it reports the page as it is
                // now. It cuts out the "web page: " line, or gives the whole listing when there is
                // none, which then shows in the failure.
                out.str("");
                EXPECT_TRUE(console.execute("screen"));
                const auto text = out.str();
                const auto at = text.find("web page: ");
                return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
            };
            // Checks the ending: " loading" has 8 characters, so in a line of 21 it must be found
            // at 13.
            EXPECT_EQ(page().rfind(" loading"), page().size() - 8) << page();
            ASSERT_TRUE(console.execute("page finish"));
            EXPECT_EQ(page().rfind(" loaded"), page().size() - 7) << page();
            ASSERT_TRUE(console.execute("tap 返回"));
            settle();
            // Asks for the top screen afresh, since `player` may no longer point to a living
            // screen once it has closed.
            EXPECT_EQ(topAs<WebPlayerViewController>(), nullptr);
        } else {
            back();
            settle();
        }
    }
}

TEST_F(ConsoleRoadsTest, PageEndsAStoreSheetsLoadAndAFingerOnItsButtonReachesTheDelegate) {
    struct Closer : services::StoreSheetDelegate {
        void productViewControllerDidFinish(services::StoreSheet& sheet) override { sheet.dismiss(true); }
    };
    // Held here to the end of the test, so the delegate lives on whatever the sheet itself keeps
    // of it.
    auto closer = std::make_shared<Closer>();
    auto* under = top();
    auto sheet = services::StoreSheet::create();
    sheet->setDelegate(closer);
    sheet->presentFromViewController(under->shared_from_this(), true);
    sheet->loadProductWithIdentifier("42", {});
    settle();
    // Settling does not end the load: the sheet still says it is loading until `page finish` is
    // given.
    EXPECT_TRUE(shows("正在载入…")) << ui::Driver::dumpScreen();
    ASSERT_TRUE(console.execute("page finish")) << out.str();
    EXPECT_EQ(sheet->loadState(), services::StoreSheet::LoadState::Loaded);
    EXPECT_TRUE(shows("商品 42")) << ui::Driver::dumpScreen();
    ASSERT_TRUE(console.execute("tap 完成")) << out.str();
    settle();
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_EQ(top(), under);
}

TEST_F(ConsoleRoadsTest, OpenAloneListsTheRoadsAndBadArgumentsAreRefused) {
    // The bare command counts as refused, yet it still writes the list that the loop below
    // searches.
    EXPECT_FALSE(console.execute("open"));
    for (const char* road : {"downloading", "picker UNIT", "videos CATEGORY", "classify [CATEGORY [LEVEL]]",
                             "webplayer VIDEO", "favourites", "history", "apps"})
        EXPECT_NE(out.str().find(road), std::string::npos) << road;
    // 9223372036854775807 is the largest signed 64-bit number and the twenty nines exceed it, yet
    // both must get the range message, not the one for "two", which is no number at all.
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"open videos", "error: open videos needs one category id\n"},
        {"open videos c1 c2", "error: open videos needs one category id\n"},
        {"open classify g7 3 x", "error: open classify needs at most a category id and a level\n"},
        {"open classify g7 two", "error: open classify needs a number as its level\n"},
        {"open classify g7 9223372036854775807", "error: open classify needs a level from 1 to 99\n"},
        {"open classify g7 99999999999999999999", "error: open classify needs a level from 1 to 99\n"},
        {"open classify g7 100", "error: open classify needs a level from 1 to 99\n"},
        {"open classify g7 0", "error: open classify needs a level from 1 to 99\n"},
        {"open classify g7 -3", "error: open classify needs a level from 1 to 99\n"},
        {"open history now", "error: open history takes no argument\n"},
        {"page finish", "error: no web page on show\n"},
        {"page load", "error: page needs finish or fail\n"},
    };
    // Kept to compare by identity: a refused line must leave this very screen on top, not another
    // of the same class.
    const auto* screen = top();
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        out.str("");
        EXPECT_FALSE(console.execute(b.line));
        EXPECT_EQ(out.str(), b.error);
        EXPECT_EQ(top(), screen);
    }
    // A reply that fails reaches the console later, as an error.
    service().setReply("/video/get_video.aspx", {500, "text/html", "busy"});
    out.str("");
    ASSERT_TRUE(console.execute("open webplayer v9"));
    waitForRequests("/video/get_video.aspx", 1);
    settle();
    // Only the beginning is fixed, so the wording of the failure after the video's id may change
    // freely.
    EXPECT_EQ(out.str().rfind("error: video v9: ", 0), 0u) << out.str();
    EXPECT_EQ(top(), screen);
}

// The picker pushes once the unit came; when a finger covered the tabs meanwhile, the refusal
// names the unit, as every answer that comes later does.
TEST_F(ConsoleRoadsTest, APickerWhoseTabsWereCoveredBeforeTheUnitCameSaysWhichUnit) {
    constexpr char kUnitPath[] = "/category/get_unit_detail.aspx";
    // The held reply keeps the request open until `release`, which gives the test time to cover
    // the tabs between the command and its answer.
    service().setReply(kUnitPath, {200, "text/html", dataReply({{"category_id", "u7"}}), 0, /*held=*/true});
    ASSERT_TRUE(console.execute("open picker u7")) << out.str();
    tab(2);
    settle();
    tap("点击登录");
    settle();
    ASSERT_EQ(ui::Driver::topTabBarController(), nullptr) << "the sign-in screen covers the tabs";
    out.str("");
    service().release(kUnitPath);
    settle();
    EXPECT_EQ(out.str(), "error: unit u7: no tab to open the screen on\n");
}

// No control opens a screen over the batch picker (its way out is back): nor does a road, which
// would leave the picker's rows answering for videos queued meanwhile. Nor under an alert.
TEST_F(ConsoleRoadsTest, NoRoadOpensAScreenOverTheBatchPickerOrUnderAnAlert) {
    service().setReply("/category/get_unit_detail.aspx", {200, "text/html", dataReply({{"category_id", "u7"}})});
    ASSERT_TRUE(console.execute("open picker u7")) << out.str();
    settle();
    const auto* picker = topAs<UnitDownloadViewController>();
    ASSERT_TRUE(picker);
    for (const char* line : {"open picker u7", "open classify", "open history", "video v1", "cache v1"}) {
        SCOPED_TRACE(line);
        out.str("");
        EXPECT_FALSE(console.execute(line));
        // Lets a push that was wrongly begun come through before the top screen is compared.
        settle();
        EXPECT_EQ(out.str(), "error: no screen opens over the batch picker (its way out is back)\n");
        EXPECT_EQ(top(), picker);
    }
    ASSERT_TRUE(console.execute("back"));
    settle();
    // Nor while an alert covers the screen, where a finger reaches only the alert.
    const auto* shown = top();
    // Both handlers do nothing, so tapping a button changes nothing but the alert itself.
    Block::alertViewWithTitle(
        "", "退出登录吗?", std::string("取消"), {"确定"}, [](std::int32_t) {}, [] {});
    settle();
    ASSERT_TRUE(ui::AlertCenter::shared().top());
    for (const char* line : {"open history", "open webplayer v1", "video v1", "cache v1", "player u7"}) {
        SCOPED_TRACE(line);
        out.str("");
        EXPECT_FALSE(console.execute(line));
        EXPECT_EQ(out.str(), "error: an alert covers the screen: tap one of its buttons\n");
    }
    tap("取消");
    settle();
    ASSERT_EQ(top(), shown);
    // The same line was refused under the alert; it must work now, so a refusal leaves nothing
    // behind.
    EXPECT_TRUE(console.execute("open history")) << out.str();
    settle();
    EXPECT_TRUE(topAs<StudyHistoryViewController>());
}

}  // namespace console_roads_test
}  // namespace apptest
