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
namespace {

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
        auto screen = std::make_shared<::ViewController>();
        MessageModel message;
        message.m_type = type;
        message.m_package = records::JsonValue(package);
        screen->model = message;
        screen->isRemoteNotification = true;
        window()->setRootViewController(screen);
        settle();
        return *screen;
    }
    ui::ViewController* topOf(std::size_t tab) const { return stack(tab)->topViewController(); }
};

TEST_F(RootScreenTest, StatusBarFollowsTheTwoNotifications) {
    launch();
    loop().advance(3.0);
    ASSERT_NE(rootScreen(), nullptr);
    // The home page asked for it as it appeared.
    EXPECT_TRUE(rootScreen()->willShowStatusBar());
    EXPECT_FALSE(statusBarHidden());

    post(SETHIDESTATUSBAR);
    EXPECT_TRUE(statusBarHidden());
    post(SETSHOWSTATUSBAR);
    post(SETSHOWSTATUSBAR);
    EXPECT_FALSE(statusBarHidden());
    post(SETHIDESTATUSBAR);
    EXPECT_TRUE(statusBarHidden());
}

TEST_F(RootScreenTest, TabsCarryTheirImages) {
    launchToRoot();
    const auto& items = tabs()->tabBar().items();
    ASSERT_EQ(items.size(), 3u);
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
    EXPECT_EQ(category->category_id, "0");
    EXPECT_EQ(category->category_level, "3");
    EXPECT_NE(dynamic_cast<UserCenterViewController*>(stack(2)->viewControllers().at(0).get()), nullptr);
}

TEST_F(RootScreenTest, FeedbackThreadOpensOnThePersonalCentre) {
    launchToRoot();
    rootFor(3, {{"feedback_id", "F1"}});
    EXPECT_EQ(tabs()->selectedIndex(), 2u);
    auto* thread = dynamic_cast<DetailOpinionsViewController*>(topOf(2));
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->feedback_id, "F1");
    EXPECT_TRUE(thread->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs()->tabBar().isHidden());
    EXPECT_EQ(stack(2)->viewControllers().size(), 2u);
}

TEST_F(RootScreenTest, FeedbackListOpensOnThePersonalCentre) {
    launchToRoot();
    rootFor(2, Json::object());
    EXPECT_EQ(tabs()->selectedIndex(), 2u);
    EXPECT_NE(dynamic_cast<FeedbackTableViewController*>(topOf(2)), nullptr);
}

TEST_F(RootScreenTest, UnitPageOpensOnTheHomeTab) {
    launchToRoot();
    rootFor(4, {{"unit_id", "u101"}, {"unit_name", "物质的变化"}});
    EXPECT_EQ(tabs()->selectedIndex(), 0u);
    auto* unit = dynamic_cast<UnitDetailViewController*>(topOf(0));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->category_id, "u101");
    EXPECT_EQ(unit->title(), "单元详情");
}

TEST_F(RootScreenTest, ActivityPageOpensOnTheHomeTab) {
    launchToRoot();
    rootFor(1, {{"activity_url", "http://127.0.0.1/activity"}, {"video_title", "活动"}});
    auto* page = dynamic_cast<WebActivityViewController*>(topOf(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "活动");
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->requestedURLs().back(), "http://127.0.0.1/activity");
}

TEST_F(RootScreenTest, OtherMessageTypesRouteNothing) {
    launchToRoot();
    for (std::int64_t type : {0, 5, -1}) {
        rootFor(type, {{"unit_id", "u1"}});
        EXPECT_EQ(tabs()->selectedIndex(), 0u) << type;
        EXPECT_EQ(stack(0)->viewControllers().size(), 1u) << type;
        EXPECT_EQ(stack(2)->viewControllers().size(), 1u) << type;
    }
}

}  // namespace
}  // namespace apptest
