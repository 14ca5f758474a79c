// The base screens without the application: logo, bars, page views, toasts, the network tests,
// the stored user record, and the base table screen's refresh controls and search bar.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ScreenHarness.h"

namespace base_screen_test {

using foundation::Json;
using foundation::NetworkStatus;
using foundation::Reachability;
using foundation::UserDefaults;
using services::AnalyticsCall;

// Adds nothing to the base screen. Its class name is the page name that the analytics test
// expects.
class PlainScreen : public ZRBaseViewController {};

// Counts the refresh requests instead of loading data, so a test can see that a pull reached the
// screen. Nothing here ends a refresh; the test calls the finish method itself.
class ListScreen : public ZRBaseTableViewController {
public:
    void beginRefreshFromHeader() override { ++headerPulls; }
    void beginRefreshFromFooter() override { ++footerPulls; }
    int headerPulls = 0;
    int footerPulls = 0;
};

class BaseScreenTest : public testsupport::ScreenHarness {
protected:
    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    // Contains hidden overlays too, in the order they were added, so the newest toast is the last
    // element.
    std::vector<std::shared_ptr<ui::ProgressHUD>> huds(ZRBaseViewController& screen) {
        return ui::ProgressHUD::allHUDsForView(screen.view());
    }
};

TEST_F(BaseScreenTest, StackRootHasTheLogoAndTheTabBarPushedScreensNeither) {
    auto root = std::make_shared<PlainScreen>();
    show(root);
    auto logo = root->navigationItem().leftBarButtonItem();
    // The checks below go through this pointer, so the test stops here when there is no logo.
    ASSERT_TRUE(logo);
    auto image = std::dynamic_pointer_cast<ui::ImageView>(logo->customView());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image()->name(), "logo_nav");
    EXPECT_EQ(image->frame().size(), (ui::Size{88, 24}));
    EXPECT_FALSE(tabs()->tabBar().isHidden());
    EXPECT_EQ(root->view().backgroundColor(), VelloraColor::themeGrayColor());

    auto* nav = navigation();
    auto& bar = nav->navigationBar();
    EXPECT_FALSE(bar.isTranslucent());
    EXPECT_EQ(bar.tintColor(), ui::Color::rgb255(146, 146, 146));
    EXPECT_EQ(bar.titleTextAttributes().color, VelloraColor::LabelTitleColor());

    auto pushed = std::make_shared<PlainScreen>();
    // Without animation the change is complete at once, and the tab bar can be checked without
    // moving the clock.
    nav->pushViewController(pushed, false);
    EXPECT_FALSE(pushed->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(tabs()->tabBar().isHidden());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs()->tabBar().isHidden());
}

TEST_F(BaseScreenTest, PageViewsBeginBeforeAppearingAndEndOnceAppeared) {
    auto root = std::make_shared<PlainScreen>();
    show(root);
    navigation()->pushViewController(std::make_shared<PlainScreen>(), true);
    // Keeps only the page calls in the order they were made, so other analytics events cannot
    // disturb the comparison.
    const auto expectPages = [](const services::AnalyticsService& service) {
        std::vector<std::pair<AnalyticsCall::Kind, std::string>> pages;
        for (const auto& call : service.calls())
            if (call.kind == AnalyticsCall::Kind::PageBegin || call.kind == AnalyticsCall::Kind::PageEnd)
                pages.emplace_back(call.kind, call.name);
        return pages;
    };
    // Animated: the page view begins at once and ends with the transition.
    EXPECT_EQ(expectPages(services::PrimaryAnalytics::shared()).size(), 3u);
    // Lets the push animation finish, which makes the pushed screen appear and adds the missing
    // fourth call.
    loop().advance(1.0);
    // One begin and end pair for each of the two screens. They share a class and so a name, and
    // the covered screen adds no further call when it disappears.
    const std::vector<std::pair<AnalyticsCall::Kind, std::string>> expected = {
        {AnalyticsCall::Kind::PageBegin, "PlainScreen"},
        {AnalyticsCall::Kind::PageEnd, "PlainScreen"},
        {AnalyticsCall::Kind::PageBegin, "PlainScreen"},
        {AnalyticsCall::Kind::PageEnd, "PlainScreen"}};
    EXPECT_EQ(expectPages(services::PrimaryAnalytics::shared()), expected);
    // Both services must receive the same calls in the same order.
    EXPECT_EQ(expectPages(services::SecondaryAnalytics::shared()), expected);
}

TEST_F(BaseScreenTest, LoadingOverlayIsMadeHiddenWithItsText) {
    auto root = std::make_shared<PlainScreen>();
    show(root);
    auto hud = root->progressHUD();
    ASSERT_TRUE(hud);
    // The overlay is already in the view while hidden; showing it later only has to reveal it.
    EXPECT_EQ(hud->superview(), &root->view());
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(hud->labelText(), "数据加载中...");
    EXPECT_EQ(hud->labelFont().size, 14);
    root->showProgressHUD();
    EXPECT_TRUE(hud->isShowing());
}

TEST_F(BaseScreenTest, ToastHidesTheOverlayButKeepsItForLaterRequests) {
    auto root = std::make_shared<PlainScreen>();
    show(root);
    auto overlay = root->progressHUD();
    root->showProgressHUD();

    // The error carries a domain, a code and a message, and the toast shows the message alone.
    root->defaultFailedSolution({"ZRNetworkServerErrorDomain", 1001, "网络连接失败,请检查网络连接"});
    auto first = huds(*root).back();
    // The toast is a HUD of its own, so the loading overlay keeps its text and can be used again.
    EXPECT_NE(first, overlay);
    EXPECT_EQ(toast(), "网络连接失败,请检查网络连接");
    EXPECT_FALSE(loadingShows());

    // A second toast takes the first out at once.
    root->userInteractionSolution("已收藏");
    auto all = huds(*root);
    // Two and not three: the hidden overlay and the new toast, with the first toast already taken
    // out.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], overlay);
    EXPECT_EQ(all[1]->labelText(), "已收藏");
    EXPECT_EQ(first->superview(), nullptr);

    loop().advance(0.999);
    EXPECT_TRUE(all[1]->isShowing());
    // At 1.309 s the toast must be out of the view and not merely hidden, since hidden HUDs are
    // listed as well.
    loop().advance(0.31);
    EXPECT_EQ(huds(*root), std::vector<std::shared_ptr<ui::ProgressHUD>>{overlay}) << "the toast leaves after 1.0 s";

    // The next request of the screen still shows its spinner.
    EXPECT_EQ(toast(), std::nullopt);
    // The same overlay object comes back, still attached to the screen's view.
    root->showProgressHUD();
    EXPECT_TRUE(loadingShows());
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->superview(), &root->view());
}

TEST_F(BaseScreenTest, NetworkTestsFollowTheMonitor) {
    struct Case {
        NetworkStatus status;
        bool noNetwork;
        bool cellular;
    };
    // An unknown status counts as no network, so before the monitor reports anything a screen
    // behaves as if offline. Cellular has a network but answers true to the second test.
    for (const auto& c : {Case{NetworkStatus::Unknown, true, false}, Case{NetworkStatus::NotReachable, true, false},
                          Case{NetworkStatus::ViaWiFi, false, false}, Case{NetworkStatus::ViaCellular, false, true}}) {
        Reachability::shared().setStatus(c.status);
        EXPECT_EQ(ZRBaseViewController::isNoNetWork(), c.noNetwork);
        EXPECT_EQ(ZRBaseViewController::isPlayWith3G(), c.cellular);
    }
    // Relies on the loop having ended with the cellular status; with another status the next check
    // would fail.
    UserDefaults::standard().setBool(PlayWith3GKey, false);
    EXPECT_TRUE(ZRBaseViewController::isPlayWith3G()) << "the setting is not read";
}

TEST_F(BaseScreenTest, StoredUserRecordForms) {
    auto& defaults = UserDefaults::standard();
    struct Case {
        std::optional<Json> stored;
        bool signedOut;
        bool hasRecord;
    };
    // islogin answers true when no usable user id is stored, so its callers must read it as signed
    // out. A record exists for a dictionary with at least one entry, even without an id:
    // {"nickname": "x"} is a record but signed out. A numeric id such as 42 counts, and an array
    // is treated like nothing stored.
    const Case cases[] = {
        {std::nullopt, true, false},          {Json::object(), true, false},
        {Json{{"user_id", ""}}, true, true},  {Json{{"nickname", "x"}}, true, true},
        {Json{{"user_id", 42}}, false, true}, {Json{{"user_id", "U1"}}, false, true},
        {Json::array(), true, false},
    };
    for (const auto& c : cases) {
        // The defaults keep the value of the previous case, so a case without a record has to
        // remove the key.
        if (c.stored)
            defaults.setObject(UserDefaultLoginInfoKey, *c.stored);
        else
            defaults.removeObjectForKey(UserDefaultLoginInfoKey);
        const std::string what = c.stored ? c.stored->dump() : "none";
        EXPECT_EQ(UserSession::islogin(), c.signedOut) << what;
        EXPECT_EQ(UserSession::getUserInfoEntity().has_value(), c.hasRecord) << what;
    }

    // Gives the next save something it could destroy: saving no record must leave U1 in place.
    defaults.setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}});
    UserSession::saveUserInfoEntity(std::nullopt);
    EXPECT_EQ(defaults.dictionaryForKey(UserDefaultLoginInfoKey), (Json{{"user_id", "U1"}})) << "none stores nothing";

    UserInfoEntity user;
    user.user_id = "U2";
    user.can_binding_guest = true;
    // Set only to show that this field stays out of the stored dictionary.
    user.objectId = "not stored";
    UserSession::saveUserInfoEntity(user);
    // Flags are stored as 0 or 1, and fields that were not set are written too, as an empty text
    // or 0, so the dictionary has the same keys for each user.
    const Json expected = {
        {"user_id", "U2"},  {"nickname", ""},  {"avatar", ""},           {"level", 0},
        {"should_bind", 0}, {"is_visitor", 0}, {"can_binding_guest", 1}, {"feedback_has_new_reply", 0},
        {"open_ad", 0},     {"is_publish", 0}};
    EXPECT_EQ(defaults.dictionaryForKey(UserDefaultLoginInfoKey), expected);
    // A second object on the same file can only know what was written to disk, so this proves that
    // saving does not stop at memory.
    UserDefaults reread(defaults.file());
    EXPECT_EQ(reread.dictionaryForKey(UserDefaultLoginInfoKey), expected) << "synchronised";
}

TEST_F(BaseScreenTest, TableScreenRefreshControls) {
    auto list = std::make_shared<ListScreen>();
    // Set before the view exists: the wish is remembered and the header is made when the screen
    // loads. The next check shows that setting it does not load the view.
    list->setHasHeaderRefresh(true);
    EXPECT_FALSE(list->isLoaded());
    show(list);
    ASSERT_TRUE(list->tableView());
    EXPECT_TRUE(list->isLoaded());
    auto& table = *list->tableView();
    EXPECT_EQ(table.frame(), list->view().bounds());
    EXPECT_EQ(table.dataSource(), static_cast<ui::TableViewDataSource*>(list.get()));
    ASSERT_TRUE(ui::RefreshHeader::of(table));
    // Only the header was asked for, so no footer may appear on its own.
    EXPECT_FALSE(ui::RefreshFooter::of(table));

    // A pull by the user is passed on to beginRefreshFromHeader. The header then stays in its
    // refreshing state until the screen calls the finish method.
    ui::RefreshHeader::of(table)->pull();
    EXPECT_EQ(list->headerPulls, 1);
    list->finishRefreshFromHeader();
    EXPECT_FALSE(ui::RefreshHeader::of(table)->isRefreshing());

    // Once the table exists the setting acts on it at once, in both directions, and can be turned
    // on again after being turned off.
    list->setHasFooterRefresh(true);
    ASSERT_TRUE(ui::RefreshFooter::of(table));
    list->setHasFooterRefresh(false);
    EXPECT_FALSE(ui::RefreshFooter::of(table));
    list->setHasFooterRefresh(true);
    ASSERT_TRUE(ui::RefreshFooter::of(table));
    ui::RefreshFooter::of(table)->pull();
    EXPECT_EQ(list->footerPulls, 1);

    // A screen gone while refreshing hears nothing.
    auto header = ui::RefreshHeader::of(table);
    // header and this pointer keep the table and its header alive beyond the screen, so a refresh
    // can still be started when nobody is left to hear it.
    auto keepTable = list->tableView();
    list->finishRefreshFromHeader();
    window()->setRootViewController(nullptr);
    std::weak_ptr<ListScreen> gone = list;
    list.reset();
    // Proves that neither the window nor the table still owns the screen. If one did, the last
    // step would reach a living screen and show nothing.
    ASSERT_TRUE(gone.expired());
    header->beginRefreshing();  // no crash, no call
}

TEST_F(BaseScreenTest, SearchBarAndItsBackground) {
    auto list = std::make_shared<ListScreen>();
    show(list);
    // The bar is made together with the screen's view but is not yet part of it, so the screen has
    // to stay alive while this reference is used.
    auto& bar = *list->searchBar();
    EXPECT_EQ(bar.frame(), (ui::Rect{0, 0, 270, 44}));
    EXPECT_EQ(bar.superview(), nullptr) << "placed by subclasses";
    EXPECT_EQ(bar.tintColor(), VelloraColor::themeYellowColor());
    EXPECT_EQ(bar.barTintColor(), ui::Color::rgb255(238, 238, 238));
    EXPECT_EQ(bar.textField().backgroundColor(), ui::Color::rgb255(238, 238, 238));
    EXPECT_EQ(bar.textField().autocapitalizationType(), ui::TextAutocapitalizationType::None);

    // Besides returning a one-point image in the given colour, the call adds a thin line to the
    // bar it is given.
    auto image = list->imageWithColor_SearchBar(VelloraColor::themeYellowColor(), bar);
    EXPECT_EQ(image->size(), (ui::Size{1, 1}));
    EXPECT_EQ(image->fillColor(), VelloraColor::themeYellowColor());
    // The line was added last, so it is the final subview. It sits on the lower edge, 44 - 0.5 =
    // 43.5, and its 320 points reach beyond the bar's own 270.
    auto line = bar.subviews().back();
    EXPECT_EQ(line->frame(), (ui::Rect{0, 43.5, 320, 0.5}));
    EXPECT_EQ(line->backgroundColor(), ui::Color::rgb255(200, 200, 200));
}

}  // namespace base_screen_test
