/*
 * Checks what the program does toward the world outside it: which other apps count as installed,
 * what is handed to share clients and which addresses are opened. One installed flag per app has
 * to steer both the app's own service and the URL opener. Shares and opened addresses come back as
 * lines in notifications, which AnnouncedLines collects in order for comparison with the expected
 * text.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/Outward.h"
#include "platform/services/QQApi.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "tests/platform/services/ServicesFixture.h"

namespace outward_test {

using services_fixture::ServicesTest;
using namespace services;

// What a person would see happen: the lines the outward services announce.
class AnnouncedLines {
public:
    // The callback holds this and writes to lines. As lines is declared before token_, it is
    // constructed before the observer is registered and destroyed after the token.
    AnnouncedLines()
        : token_(foundation::NotificationCenter::defaultCenter().addObserver(
              OutwardActionNotification, [this](const foundation::Notification& n) {
                  lines.push_back((*n.userInfo)["line"].get<std::string>());
              })) {}
    std::vector<std::string> lines;

private:
    foundation::ObserverToken token_;
};

TEST_F(ServicesTest, AnInstalledAppAnswersThroughItsServiceAndItsSchemes) {
    // The link is built from the current settings, so the scheme tried below is the configured one
    // and not a copy that could drift from it.
    const std::string deepLink = Settings::current().mainAppDeepLink("7");
    const struct {
        const char* name;
        OtherApp app;
        std::string address;  // opens once the app is installed
        std::function<bool()> serviceAnswer;
    } cases[] = {
        {"qq", OtherApp::QQ, "mqqapi://card/show_pslcard?uin=1", [] { return QQApi::shared().isQQInstalled(); }},
        {"wechat", OtherApp::WeChat, "weixin://", [] { return WeChatApi::shared().isWXAppInstalled(); }},
        {"weibo", OtherApp::Weibo, "sinaweibo://", [] { return WeiboApi::shared().isWeiboAppInstalled(); }},
        {"app", OtherApp::MainApp, deepLink, [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(otherAppNamed(c.name), c.app);
        EXPECT_STREQ(otherAppName(c.app), c.name);
        // Checked before installing as well as after, so an app that always counted as installed
        // would fail here. The earlier rounds leave their apps installed, which must not spill
        // over to this one.
        EXPECT_FALSE(isAppInstalled(c.app));
        EXPECT_FALSE(URLOpener::shared().canOpenURL(c.address));
        setAppInstalled(c.app, true);
        EXPECT_TRUE(isAppInstalled(c.app));
        EXPECT_TRUE(c.serviceAnswer());
        EXPECT_TRUE(URLOpener::shared().canOpenURL(c.address));
    }
    // Removing one leaves the others.
    setAppInstalled(OtherApp::QQ, false);
    EXPECT_FALSE(QQApi::shared().isQQInstalled());
    EXPECT_FALSE(URLOpener::shared().canOpenURL(cases[0].address));
    EXPECT_TRUE(isAppInstalled(OtherApp::WeChat));
    EXPECT_TRUE(isAppInstalled(OtherApp::MainApp));
    // Names are matched with their case: "qq" is found above, "QQ" is not, and an unknown name
    // gives nothing instead of some default app.
    EXPECT_FALSE(otherAppNamed("QQ"));
    EXPECT_FALSE(otherAppNamed("safari"));

    // A reset of the services uninstalls them all.
    resetAll();
    for (const OtherApp app : allOtherApps()) EXPECT_FALSE(isAppInstalled(app)) << otherAppName(app);
}

TEST_F(ServicesTest, SharesHandedToAnInstalledClientAndOpenedAddressesAreAnnounced) {
    AnnouncedLines seen;
    auto& qq = QQApi::shared();
    auto& wechat = WeChatApi::shared();
    auto& weibo = WeiboApi::shared();
    // Creating the authorization is what registers the app id with QQ; without it sendReq()
    // answers kAppNotRegistered, whether or not the client is installed.
    auto auth = qq.createAuthorization("1234567890", {});
    wechat.registerApp("wx0123456789abcdef");
    weibo.registerApp("2345678901");
    // The title holds quotes to show that they are escaped in the announced line, and the 1234
    // bytes of picture appear there only as a size.
    const QQNewsMessage news{"http://s.example.cn/v/1", "标题 \"一\"", "描述", std::string(1234, 'j')};
    WeChatWebPageMessage page{"标题", "描述", ShareImage{320, 240, 1, std::string(99, 'p'), ""},
                              "http://s.example.cn/v/2", WeChatWebPageMessage::kSceneSession};
    const WeiboMessage post{"推荐大家观看【标题】", {"777737373", "标题", "描述", "", "http://s.example.cn/v/3"}};

    // Not installed: nothing handed on, nothing announced.
    qq.sendReq(news);
    wechat.sendReq(page);
    weibo.sendRequest(post);
    EXPECT_TRUE(seen.lines.empty());

    for (const OtherApp app : {OtherApp::QQ, OtherApp::WeChat, OtherApp::Weibo}) setAppInstalled(app, true);
    EXPECT_EQ(qq.sendReq(news), QQApi::kSuccess);
    wechat.sendReq(page);
    // The same page is sent again with another scene and without picture or address, which gives
    // the third line: "wechat-timeline", "no address", "no thumbnail".
    page.scene = WeChatWebPageMessage::kSceneTimeline;
    page.thumb.reset();
    page.webpageUrl.clear();
    wechat.sendReq(page);
    weibo.sendRequest(post);
    // Set after the successful share, so the same message that was announced before is now turned
    // down and must add no fifth line.
    qq.setSendResult(QQApi::kSendFailed);
    qq.sendReq(news);  // refused by the kit: not announced
    EXPECT_EQ(seen.lines, (std::vector<std::string>{
                              R"(share: qq "标题 \"一\"" "描述" http://s.example.cn/v/1 thumbnail 1234 bytes)",
                              R"(share: wechat-session "标题" "描述" http://s.example.cn/v/2 thumbnail 99 bytes)",
                              R"(share: wechat-timeline "标题" "描述" no address no thumbnail)",
                              R"(share: weibo "标题" "描述" http://s.example.cn/v/3 no thumbnail)",
                          }));

    // The store comes with the system; what cannot be opened is not announced.
    seen.lines.clear();
    const auto& settings = Settings::current();
    // Puts the store id into the page address, as the program's own store link would have it.
    const std::string store = Settings::withId(settings.appStorePage, settings.appStoreId);
    auto& opener = URLOpener::shared();
    EXPECT_TRUE(opener.openURL(store));
    EXPECT_TRUE(opener.openURL(settings.siteAddress));
    EXPECT_FALSE(opener.openURL("mqqapi://card?uin=1 2"));  // unparsable, though QQ is installed
    EXPECT_FALSE(opener.openURL("vlrmath://"));
    EXPECT_FALSE(opener.openURL(""));
    // Two lines for five calls: the three refused addresses leave no trace, and the order is that
    // of the calls.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"opened: " + store, "opened: " + settings.siteAddress}));
}

}  // namespace outward_test
