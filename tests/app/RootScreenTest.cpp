// The root screen: the status bar notifications and the routing of push messages to a tab and
// the page the message names.
#include "account/UserCenterViewController.h"
#include "browse/CategoryViewController.h"
#include "browse/RecommendViewController.h"
#include "browse/UnitDetailViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/WebActivityViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace root_screen_test {

// Drives the root screen in two ways: by posting the status bar notifications, and by installing a
// fresh root that already carries a push message. The routing test then reads the selected tab and
// each tab's navigation stack, where one page means nothing was opened and two mean the message's
// page was pushed. describe() turns that page into a short text, so the route table can state
// type, package, tab and page as plain data.
class RootScreenTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        defaults().setBool(IsFirstLaunchKey, false);  // no tutorial over the home page
    }
    bool statusBarHidden() const { return ui::Application::shared().isStatusBarHidden(); }
    void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }

    // A root screen made for a push message, installed as the window's root.
    ::ViewController& rootFor(std::int64_t type, const Json& package) {
        // The message is set before the screen becomes the window's root, so it is already there
        // when the screen appears and the tabs are settled.
        auto screen = std::make_shared<::ViewController>();
        MessageModel message;
        message.m_type = type;
        message.m_package = records::JsonValue(package);
        screen->setRemoteNotification(message);
        window()->setRootViewController(screen);
        settle();
        // The reference is good only while the window keeps this screen as its root; the next call
        // replaces it.
        return *screen;
    }
    ui::ViewController* topOf(std::size_t tab) const { return stack(tab)->topViewController(); }
};

TEST_F(RootScreenTest, StatusBarFollowsTheTwoNotifications) {
    launch();
    // Three seconds take the loading screen to its handover, after which the root screen exists.
    loop().advance(3.0);
    ASSERT_NE(rootScreen(), nullptr);
    // The home page asked for it as it appeared.
    EXPECT_TRUE(rootScreen()->willShowStatusBar());
    EXPECT_FALSE(statusBarHidden());

    post(SETHIDESTATUSBAR);
    EXPECT_TRUE(statusBarHidden());
    post(SETSHOWSTATUSBAR);
    // Shown twice and then hidden once, the bar must end up hidden: the notifications set a state
    // and are not counted against each other.
    post(SETSHOWSTATUSBAR);
    EXPECT_FALSE(statusBarHidden());
    post(SETHIDESTATUSBAR);
    EXPECT_TRUE(statusBarHidden());
}

TEST_F(RootScreenTest, TabsCarryTheirImages) {
    launchToRoot();
    const auto& items = tabs()->tabBar().items();
    // Stops before the loop indexes three items that might not be there.
    ASSERT_EQ(items.size(), 3u);
    // Each row holds the normal and then the selected image. The last one is spelled ico_use_tap,
    // without the r of ico_user.
    const char* images[3][2] = {{"ico_home", "ico_home_tap"}, {"ico_nav", "ico_nav_tap"}, {"ico_user", "ico_use_tap"}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(items[i]->image()) << i;
        EXPECT_EQ(items[i]->image()->name(), images[i][0]);
        ASSERT_TRUE(items[i]->selectedImage()) << i;
        EXPECT_EQ(items[i]->selectedImage()->name(), images[i][1]);
    }
    EXPECT_NE(dynamic_cast<RecommendViewController*>(stack(0)->viewControllers().at(0).get()), nullptr);
    auto* category = dynamic_cast<CategoryViewController*>(stack(1)->viewControllers().at(0).get());
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->category_id(), "0");
    EXPECT_EQ(category->category_level(), "3");
    EXPECT_NE(dynamic_cast<UserCenterViewController*>(stack(2)->viewControllers().at(0).get()), nullptr);
}

// What a routed page shows of the message it was made for ("" for no page).
std::string describe(ui::ViewController* page) {
    // Null gives the same "" that the table uses for no page.
    if (!page) return "";
    if (auto* thread = dynamic_cast<DetailOpinionsViewController*>(page)) return "thread " + thread->feedback_id();
    if (dynamic_cast<FeedbackTableViewController*>(page)) return "feedback list";
    if (auto* unit = dynamic_cast<UnitDetailViewController*>(page))
        return "unit " + unit->category_id() + " " + unit->title();
    if (auto* activity = dynamic_cast<WebActivityViewController*>(page)) {
        const auto* web = activity->webView().get();
        // Takes the latest address asked of the web view, or "" if there is no web view or it was
        // asked for nothing, so a page that never loads fails the comparison.
        return "activity " + activity->title() + " " +
               (web && !web->requestedURLs().empty() ? web->requestedURLs().back() : "");
    }
    // A page of an unexpected kind still gets a text, so the failure shows that something was
    // opened.
    return "other";
}

// `page` is never null: the test reads its first character to tell whether a page is expected.
struct Route {
    std::int64_t type;
    const char* package;
    std::size_t tab;   // the tab shown after routing
    const char* page;  // describe() of the page pushed on that tab; "" when none is
};

// For type 4 the package's unit_id u101 becomes the page's category_id, while the title stays 单元详情
// and not the unit_name sent. Types 0, 5 and -1 carry a unit_id too, yet must open nothing and
// leave the first tab selected, which shows that the type decides and not the package.
const Route kRoutes[] = {
    {1, R"({"activity_url": "http://127.0.0.1/activity", "video_title": "活动"})", 0,
     "activity 活动 http://127.0.0.1/activity"},
    {2, "{}", 2, "feedback list"},
    {3, R"({"feedback_id": "F1"})", 2, "thread F1"},
    {4, R"({"unit_id": "u101", "unit_name": "物质的变化"})", 0, "unit u101 单元详情"},
    {0, R"({"unit_id": "u1"})", 0, ""},
    {5, R"({"unit_id": "u1"})", 0, ""},
    {-1, R"({"unit_id": "u1"})", 0, ""},
};

TEST_F(RootScreenTest, PushMessagesOpenTheirPageOnTheirTab) {
    launchToRoot();
    for (const Route& route : kRoutes) {
        SCOPED_TRACE("type " + std::to_string(route.type));
        // Every route gets a new root with new stacks, so a page pushed for one message cannot
        // count for the next.
        rootFor(route.type, Json::parse(route.package));
        EXPECT_EQ(tabs()->selectedIndex(), route.tab);
        for (std::size_t tab = 0; tab < 3; ++tab) {
            // For type 3 this is true only on tab 2, so stack 2 must hold two pages and stacks 0
            // and 1 one each.
            const bool pushed = tab == route.tab && *route.page;
            EXPECT_EQ(stack(tab)->viewControllers().size(), pushed ? 2u : 1u) << "tab " << tab;
        }
        // With nothing pushed, the top page is the tab's own first page, which keeps its tab bar.
        if (!*route.page) continue;
        ui::ViewController* page = topOf(route.tab);
        EXPECT_EQ(describe(page), route.page);
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
        EXPECT_TRUE(tabs()->tabBar().isHidden());
    }
}

}  // namespace root_screen_test
}  // namespace apptest
