// The application delegate's smaller duties: the orientation switch, URLs handed to the share
// configuration, query parsing, the new-version prompt and the request configuration's answers.
#include "core/net/ZRAPPRequestConfig.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadQueue.h"
#include "shell/ZRBaseViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FakeDownloadOperation.h"

namespace apptest {
namespace app_delegate_test {

// Exercises the application delegate through the application object, the notification center and
// the virtual clock, then reads what the shared services recorded. Tests that need a running app
// launch it first, while the query parser is tried on bare delegates. Answers that start-up asks
// for are set before the launch, and delayed effects appear only when a test advances the loop.
// The services' records add up within a test, so the order of the calls decides what each index
// holds.
class AppDelegateTest : public AppTest {
protected:
    ui::OrientationMask orientations() { return ui::Application::shared().supportedInterfaceOrientations(window()); }
};

TEST_F(AppDelegateTest, LandscapeOnlyWhileAPlayerIsOpen) {
    launchToRoot();
    auto& center = foundation::NotificationCenter::defaultCenter();
    EXPECT_EQ(orientations(), ui::kOrientationMaskPortrait);
    // The effect is checked with no turn of the run loop in between, so the delegate has to react
    // while the notification is being posted.
    center.post(OpenLandscapeNotificaion);
    EXPECT_TRUE(delegate->isLandscape());
    EXPECT_EQ(*delegate->supportedInterfaceOrientationsForWindow(ui::Application::shared(), window()),
              ui::kOrientationMaskLandscape);
    center.post(CloseLandscapeNotificaion);
    EXPECT_EQ(*delegate->supportedInterfaceOrientationsForWindow(ui::Application::shared(), window()),
              ui::kOrientationMaskPortrait);

    // Observers go with the delegate.
    std::weak_ptr<AppDelegate> weak = delegate;
    // A weak pointer expires only when the last owner lets go, so the shared application is reset
    // and the fixture's own pointer dropped before the check.
    ui::Application::resetShared();
    delegate.reset();
    ASSERT_TRUE(weak.expired());
    // The center outlives the delegate; an observer left in it would still be called for an object
    // that is gone.
    EXPECT_EQ(center.observerCount(OpenLandscapeNotificaion), 0u);
}

TEST_F(AppDelegateTest, ReturningURLsGoToTheShareConfiguration) {
    launch();
    const auto& settings = services::Settings::current();
    auto& app = ui::Application::shared();
    const std::string weChat = settings.weChatAppId + "://platformId=wechat?errorCode=0";
    const std::string qq = "qq" + settings.qqAppId + "://response_from_qq?errorCode=0";
    EXPECT_TRUE(app.openURL(weChat, "com.tencent.xin"));
    EXPECT_TRUE(app.openURL(qq, "com.tencent.mqq"));
    EXPECT_FALSE(app.openURL("weibo" + settings.weiboAppKey + "://response", "com.sina.weibo"))
        << "Weibo URLs are not routed";
    // The entry point without a source application has to reach the same handler. It is why WeChat
    // has two recorded URLs below, one from each entry point.
    EXPECT_TRUE(delegate->applicationHandleOpenURL(app, weChat));

    ASSERT_EQ(services::WeChatApi::shared().handledURLs().size(), 2u);
    EXPECT_EQ(services::WeChatApi::shared().handledURLs()[0].url, weChat);
    // Everything without the WeChat id goes to QQ, which refuses what is not its own.
    ASSERT_EQ(services::QQApi::shared().handledURLs().size(), 2u);
    // Index 0 is the QQ URL and index 1 the Weibo one. QQ's refusal of the second is the false
    // that openURL returned above.
    EXPECT_TRUE(services::QQApi::shared().handledURLs()[0].taken);
    EXPECT_FALSE(services::QQApi::shared().handledURLs()[1].taken);
}

TEST_F(AppDelegateTest, QueryParsing) {
    // The pairs collect in the delegate from call to call. In the second call, "a=b=c" gives "b",
    // since what follows the second equals sign is dropped.
    AppDelegate app;
    EXPECT_EQ(app.createDictionaryWithString("vellora://open?type=4&unit_id=u1"),
              (Json{{"type", "4"}, {"unit_id", "u1"}}));
    // Earlier pairs stay; an equal key takes the later value.
    EXPECT_EQ(app.createDictionaryWithString("x?type=1&a=b=c"), (Json{{"type", "1"}, {"unit_id", "u1"}, {"a", "b"}}));
    // No "?": nothing; pieces without "=" are skipped; empty values are kept.
    AppDelegate other;
    // A fresh delegate is needed here, because the first one would still answer with the pairs it
    // has gathered.
    EXPECT_EQ(other.createDictionaryWithString("no query here"), Json::object());
    // Split at "&", the query gives an empty piece, "flag", "k=", "=v", another empty piece and
    // "z=1". Only the three with an equals sign are stored, "=v" under an empty key.
    EXPECT_EQ(other.createDictionaryWithString("?&flag&k=&=v&&z=1"), (Json{{"k", ""}, {"", "v"}, {"z", "1"}}));
    // Only the first "?" ends the address part, so the second one stays in the key "b?c". The
    // other three pairs come from the call before.
    EXPECT_EQ(other.createDictionaryWithString("a?b?c=d"), (Json{{"k", ""}, {"", "v"}, {"z", "1"}, {"b?c", "d"}}));
}

TEST_F(AppDelegateTest, NewVersionPromptFiveSecondsAfterTheAnswer) {
    // The update check goes out during launch, so the answer has to be in place before it.
    services::PrimaryAnalytics::shared().setUpdateAnswer({{"update", true}, {"update_log", "修复了一些问题"}});
    launch();
    auto& alerts = ui::AlertCenter::shared();
    // 4.999 s and then 0.001 s bracket the five-second delay: no alert just before the limit, one
    // exactly on it.
    loop().advance(4.999);
    EXPECT_EQ(alerts.topAlert(), nullptr);
    loop().advance(0.001);
    auto* alert = alerts.topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "发现新版本");
    EXPECT_EQ(alert->message(), "修复了一些问题");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "下次再说");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "现在更新");

    ASSERT_TRUE(alerts.tapButton("现在更新"));
    ASSERT_EQ(services::URLOpener::shared().openedURLs().size(), 1u);
    EXPECT_EQ(services::URLOpener::shared().openedURLs()[0].url, AppDelegate::appStorePageURL());
    EXPECT_NE(AppDelegate::appStorePageURL().find(services::Settings::current().appStoreId), std::string::npos);
}

TEST_F(AppDelegateTest, LaterIsSilentAndNoUpdateNoPrompt) {
    struct Case {
        Json answer;
        bool prompt;
        // Compared only when a prompt is expected.
        std::string message;
    };
    // "YES" and 1 count as true just as a boolean does. An answer without "update" means no
    // prompt, and a missing "update_log" still prompts, with an empty message.
    for (const auto& c :
         {Case{{{"update", false}, {"update_log", "x"}}, false, ""}, Case{Json::object(), false, ""},
          Case{{{"update", "YES"}}, true, ""}, Case{{{"update", 1}, {"update_log", "新"}}, true, "新"}}) {
        // Each pass starts with a new application and an empty list of opened URLs, so an alert or
        // a URL from the case before cannot decide this one.
        ui::Application::resetShared();
        services::URLOpener::reset();
        services::PrimaryAnalytics::shared().setUpdateAnswer(c.answer);
        launch();
        loop().advance(5.0);
        auto* alert = ui::AlertCenter::shared().topAlert();
        ASSERT_EQ(alert != nullptr, c.prompt) << c.answer.dump();
        if (!alert) continue;
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_TRUE(ui::AlertCenter::shared().tapButton("下次再说"));
        EXPECT_TRUE(services::URLOpener::shared().openedURLs().empty());
        // Lets outstanding replies run before the next pass replaces the application.
        waitForReplies();
    }
}

TEST_F(AppDelegateTest, RequestConfigurationAnswers) {
    launch();
    auto& config = ZRAPPRequestConfig::sharedInstance();
    // The cast matters: the configuration holds the delegate by its interface, whose address may
    // differ from that of the whole object.
    EXPECT_EQ(config.delegate().get(), static_cast<ZRAPPConfigDelegate*>(delegate.get()));
    EXPECT_EQ(config.device_system(), "IOS");
    EXPECT_EQ(config.app_version(), foundation::Bundle::shortVersion());
    EXPECT_EQ(config.inter_version(), "1.5");
    EXPECT_EQ(config.app_channel(), "virovu_darorazev_izorid");
    EXPECT_EQ(config.notification_id(), std::nullopt);
    EXPECT_EQ(config.user_id(), "");
    // The user id is read from the stored record at each call, so a change shows at once. A record
    // without "user_id" gives the same empty string as no record.
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U5"}});
    EXPECT_EQ(config.user_id(), "U5");
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"nickname", "x"}});
    EXPECT_EQ(config.user_id(), "");

    auto& reach = foundation::Reachability::shared();
    reach.setStatus(foundation::NetworkStatus::ViaCellular);
    EXPECT_EQ(config.network_Type(), "cellularNetwork");
    // Having no network is not reported as such: the answer is the same "WIFI" as on a wireless
    // connection.
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    EXPECT_EQ(config.network_Type(), "WIFI");
}

}  // namespace app_delegate_test
}  // namespace apptest

namespace apptest {
namespace app_delegate_test {

TEST_F(AppDelegateTest, OverlaysAttachToTheRootScreensViewAndTheEngineIsInstalled) {
    launch();
    EXPECT_EQ(OverlayHost::rootView(), root()->viewPtr()) << "the loading screen's view";
    loop().advance(3.0);
    // The same expression as before the hand-over, but root() now returns another controller, so
    // the overlay host has to have followed the change.
    EXPECT_EQ(OverlayHost::rootView(), root()->viewPtr()) << "the root screen's view";

    // The base screens reach the download engine that the application installed.
    const auto made = testsupport::FakeDownloadOperation::installMaker();
    auto* home = dynamic_cast<ZRBaseViewController*>(stack(0)->viewControllers().at(0).get());
    ASSERT_NE(home, nullptr);
    DownVideoModel video;
    video.videoId = "v1";
    video.videoTitle = "第1讲";
    video.videoUrl = "http://127.0.0.1:1/v1.mov";
    EXPECT_TRUE(home->enqueueDownVideoModel(video));
    const Json queue = defaults().arrayForKey(DownloadQueue::kStorageKey);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].at("videoId"), "v1");
    // Status 0 goes with a transfer that is running, which the operation below confirms; the queue
    // is stored already while it runs.
    EXPECT_EQ(queue[0].at("DStatus"), 0);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_TRUE(made->at(0)->isExecuting());
    EXPECT_TRUE(home->isQueued("v1"));
}

}  // namespace app_delegate_test
}  // namespace apptest
