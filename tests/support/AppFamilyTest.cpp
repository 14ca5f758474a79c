// The application family: rows for our own entry, installed, not installed and malformed schemes,
// the button that tests again at the tap, the store sheet, and the placeholder with its retry.
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Error.h"
#include "platform/services/Settings.h"
#include "platform/services/StoreService.h"
#include "platform/services/StoreSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Finger.h"
#include "shell/ZRNoNetWorkView.h"
#include "support/AppRecommendViewController.h"
#include "support/VlrAppFamilyViewController.h"
#include "support/vlrAppFamilyTableViewCell.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace app_family_test {

constexpr char kFamilyPath[] = "/system/get_app_family.aspx";

// Builds one list entry as the service sends it. download_url carries the store id, which later
// turns up as the sheet's productIdentifier, and skip_code is the scheme that the row tests.
// app_id stays at 1 because the tests tell rows apart by the other values.
Json app(const std::string& name, const std::string& skipCode, const std::string& storeId) {
    return {{"app_name", name},
            {"app_description", name + "的介绍"},
            {"app_logo", "http://pictures.test/logo.png"},
            {"skip_code", skipCode},
            {"download_url", storeId},
            {"app_id", "1"}};
}

testsupport::ServiceReply familyReply(const Json& list) { return {200, "text/html", dataReply({{"app_list", list}})}; }

class AppFamilyTest : public AppTest {
protected:
    // Online is the starting state because open() waits for a request only when the network is
    // reachable. The placeholder test switches to NotReachable before it opens the page.
    void SetUp() override {
        AppTest::SetUp();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }
    // Waits until the total number of requests reaches the raised count, so the rows are ready for
    // the caller. Offline the count is not raised and nothing is awaited, because the page sends
    // nothing; such a test must then count its own requests from 1.
    std::shared_ptr<VlrAppFamilyViewController> open() {
        auto page = showPushed(VlrAppFamilyViewController::createAppFamilyView());
        if (foundation::Reachability::shared().isReachable()) waitForRequests(kFamilyPath, ++sent);
        return page;
    }
    std::size_t sent = 0;
    // The row must exist, because the cell is dereferenced directly. A cell of another type makes
    // the reference cast throw std::bad_cast, which fails the test.
    static vlrAppFamilyTableViewCell& row(VlrAppFamilyViewController& page, std::int64_t index) {
        return dynamic_cast<vlrAppFamilyTableViewCell&>(*page.appFamilyTableView().cellForRowAtIndexPath({0, index}));
    }
    // rfind with position 0 can match only at the start, so it works as a prefix test. An event
    // named appWallsOpen for 物理 becomes "appWallsOpen:物理", which lets one comparison check names,
    // apps and order together.
    static std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        for (const auto& call : primaryEvents())
            if (call.name.rfind("appWalls", 0) == 0) out.push_back(call.name + ":" + call.attributes.at("app Name"));
        return out;
    }
};

TEST_F(AppFamilyTest, RowsShowOpenInstallOrNoButton) {
    // Read from the settings so that the first row carries the app's own store id, whatever its
    // value is.
    const auto ownId = services::Settings::current().appStoreId;
    service().setReply(kFamilyPath, familyReply({app("维洛拉", "vellorachem", ownId), app("数学", "vlrmath", "111"),
                                                 app("物理", "vlrphysics", "222"),
                                                 app("坏", "javascript:alert(1)//", "333"), app("空", "", "444")}));
    services::URLOpener::shared().addInstalledScheme("vellorachem");
    services::URLOpener::shared().addInstalledScheme("vlrmath");
    // With this scheme registered, the malformed row cannot pass merely because its scheme is not
    // installed; the form of the skip code itself has to rule it out.
    services::URLOpener::shared().addInstalledScheme("javascript");
    auto page = open();
    EXPECT_EQ(title(), "精品推荐");
    ASSERT_EQ(page->appFamilyTableView().numberOfRowsInSection(0), 5);
    EXPECT_EQ(page->appFamilyTableView().rectForRowAtIndexPath({0, 0}).height, 80);
    struct Expect {
        const char* title;  // none: no button
        std::int64_t tag;
    };
    // In the order of the reply: our own entry has no button, the installed one opens with tag 0,
    // and the not installed, malformed and empty schemes offer the store with tag 1.
    const std::vector<Expect> expected = {{nullptr, 0}, {"打开", 0}, {"安装", 1}, {"安装", 1}, {"安装", 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        auto& cell = row(*page, static_cast<std::int64_t>(i));
        if (!expected[i].title) {
            EXPECT_EQ(cell.accessoryView(), nullptr);
            continue;
        }
        // Compares addresses: the accessory must be the cell's own button, not an equal one.
        ASSERT_EQ(cell.accessoryView().get(), &cell.openButton());
        EXPECT_EQ(cell.openButton().currentTitle(), expected[i].title);
        EXPECT_EQ(cell.openButton().tag(), expected[i].tag);
    }
    EXPECT_EQ(row(*page, 1).appNameLabel().text(), "数学");
    EXPECT_EQ(row(*page, 1).appLogoImageView().imageURL(), "http://pictures.test/logo.png");

    ui::tap(row(*page, 3).openButton());  // a malformed scheme is never opened
    EXPECT_TRUE(services::URLOpener::shared().openedURLs().empty());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"appWallsDownload:坏"}));
    // The tap went to the store instead, with the id from that row's download_url.
    EXPECT_EQ(services::StoreService::shared().sheets().back()->productIdentifier(), "333");
}

TEST_F(AppFamilyTest, TheButtonTestsAgainAtTheTap) {
    // Json::array makes the single entry a list of one; plain braces around one value could be
    // taken as the value itself.
    service().setReply(kFamilyPath, familyReply(Json::array({app("物理", "vlrphysics", "222")})));
    auto page = open();
    ASSERT_EQ(row(*page, 0).openButton().currentTitle(), "安装");
    services::URLOpener::shared().addInstalledScheme("vlrphysics");  // installed after the listing
    ui::tap(row(*page, 0).openButton());
    ASSERT_EQ(services::URLOpener::shared().openedURLs().size(), 1u);
    EXPECT_EQ(services::URLOpener::shared().openedURLs()[0].url, "vlrphysics://");
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"appWallsOpen:物理"}));
    // The caption still dates from the listing although the tap opened the app, so the caption
    // does not decide what a tap does.
    EXPECT_EQ(row(*page, 0).openButton().currentTitle(), "安装");
}

TEST_F(AppFamilyTest, AStoreLoadThatFailsIsLoggedAndTheSheetStaysUntilItsButtonIsTapped) {
    service().setReply(kFamilyPath, familyReply(Json::array({app("物理", "vlrphysics", "222")})));
    auto page = open();
    ui::tap(row(*page, 0).openButton());
    // Gives the sheet time to finish coming up before its state is read.
    advance(0.5);
    auto sheet = services::StoreService::shared().sheets().back();
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_EQ(sheet->productIdentifier(), "222");
    // The sheet shows over the page as a screen of its own, with the product's state.
    ui::ViewController* shown = ui::Driver::topViewController();
    ASSERT_NE(shown, page.get());
    // Reads the screen afresh on each call, so the same lambda shows the loading text first and
    // the failure text after failLoad.
    const auto texts = [shown] { return ui::Driver::visibleTexts(shown->view()); };
    EXPECT_EQ(texts(), (std::vector<std::string>{"应用商店", "完成", "正在载入…"}));
    ASSERT_TRUE(sheet->failLoad({"store", 5, "unknown item"}));
    advance(0.1);
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_EQ(texts().back(), "无法载入商品 222");
    const auto lines = logLines();
    // The whole log line must match, and its end is the message of the error passed to failLoad.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "error :unknown item"), lines.end());
    ASSERT_TRUE(ui::Driver::tapText("完成"));
    advance(0.5);
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_EQ(ui::Driver::topViewController(), page.get());
}

TEST_F(AppFamilyTest, PlaceholderStaysUntilANonEmptyList) {
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    // The reply is in place from the start, so the lack of a request below comes from the network
    // state alone.
    service().setReply(kFamilyPath, familyReply(Json::array()));
    auto page = open();
    EXPECT_TRUE(requestsTo(kFamilyPath).empty());
    auto placeholder = page->netWorkView();
    // Being in the view tree is not enough: the placeholder also counts as gone when it is hidden
    // or has faded to an alpha of 0.01 or less.
    const auto shows = [&] {
        return placeholder->superview() && !placeholder->isHidden() && placeholder->alpha() > 0.01;
    };
    ASSERT_TRUE(shows());

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    ui::tap(*placeholder->noNetWorkButton());
    // The first request comes from the retry button, since opening offline sent none. The later
    // wait for 2 counts both retries.
    waitForRequests(kFamilyPath, 1);
    settle();
    EXPECT_TRUE(shows());  // an empty list changes nothing
    EXPECT_EQ(page->appFamilyTableView().numberOfRowsInSection(0), 0);

    // The same button still works after the empty reply, and this time one row arrives, which is
    // what takes the placeholder away.
    service().setReply(kFamilyPath, familyReply(Json::array({app("数学", "vlrmath", "111")})));
    ui::tap(*placeholder->noNetWorkButton());
    waitForRequests(kFamilyPath, 2);
    settle();
    EXPECT_FALSE(shows());
    EXPECT_EQ(page->appFamilyTableView().numberOfRowsInSection(0), 1);
}

TEST_F(AppFamilyTest, RecommendationPageLoadsTheServicePage) {
    auto page = showPushed(std::make_shared<AppRecommendViewController>());
    EXPECT_EQ(title(), "精彩应用推荐");
    // The address is built from the fixture's service base, so the page must follow the configured
    // server.
    EXPECT_EQ(page->webView()->currentURL(), service().baseAddress() + "/app_recommend/app_recommend.aspx");
    EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, 0, 320, 504}));
}

}  // namespace app_family_test
}  // namespace apptest
