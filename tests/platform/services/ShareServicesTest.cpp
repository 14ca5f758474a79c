/*
 * Checks the three share services, WeChat, QQ and Weibo, in both directions. Going out, a message
 * needs a registered app id and an installed client, and attempts are recorded even when they are
 * refused. Coming back, a service takes only URLs whose scheme belongs to its registered app, and
 * passes the result to a delegate. The services are shared objects, so the order of registering,
 * installing and sending decides each answer.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/services/InstalledApps.h"
#include "platform/services/QQApi.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "tests/platform/services/ServicesFixture.h"

namespace share_services_test {

using services_fixture::ServicesTest;
using namespace services;

// Keeps whole responses, URL and error code together, so that a response delivered by the wrong
// service would be seen.
class RecordingShareDelegate : public ShareURLDelegate {
public:
    void onResponse(const ShareResponse& response) override { responses.push_back(response); }
    std::vector<ShareResponse> responses;
};

TEST_F(ServicesTest, ShareServicesReportInstalledClientsAndRecordMessages) {
    auto& wechat = WeChatApi::shared();
    auto& qq = QQApi::shared();
    auto& weibo = WeiboApi::shared();
    EXPECT_FALSE(wechat.isWXAppInstalled());
    EXPECT_FALSE(qq.isQQInstalled());
    EXPECT_FALSE(weibo.isWeiboAppInstalled());

    const QQNewsMessage news{"http://s.example.cn/v/1", "标题", "描述", "jpeg"};
    // The app id is checked before the client: QQ is not installed either at this point, yet the
    // answer is kAppNotRegistered. Once registered, the same message gives kClientNotInstalled.
    EXPECT_EQ(qq.sendReq(news), QQApi::kAppNotRegistered);
    auto auth = qq.createAuthorization("1234567890", {});
    EXPECT_EQ(auth->appId(), "1234567890");
    EXPECT_EQ(qq.sendReq(news), QQApi::kClientNotInstalled);
    qq.setInstalled(true);
    EXPECT_EQ(qq.sendReq(news), QQApi::kSuccess);
    qq.setSendResult(QQApi::kMessageContentNull);
    EXPECT_EQ(qq.sendReq(news), QQApi::kMessageContentNull);
    // Four sends, four records: the two early refusals and the forced failure are kept along with
    // the one success, each with its result code.
    ASSERT_EQ(qq.sentMessages().size(), 4u);
    EXPECT_EQ(qq.sentMessages()[3], (SentQQMessage{news, QQApi::kMessageContentNull}));

    EXPECT_TRUE(wechat.registerApp("wx0123456789abcdef"));
    WeChatWebPageMessage page{"标题", "描述", ShareImage{320, 240, 1, "png", ""}, "http://s.example.cn/v/1",
                              WeChatWebPageMessage::kSceneTimeline};
    EXPECT_FALSE(wechat.sendReq(page)) << "no client to take it";
    wechat.setInstalled(true);
    EXPECT_TRUE(wechat.sendReq(page));
    // The page appears twice because the first attempt, which returned false for want of a client,
    // was recorded as well.
    EXPECT_EQ(wechat.sentMessages(), (std::vector<WeChatWebPageMessage>{page, page}));

    weibo.enableDebugMode(true);
    EXPECT_TRUE(weibo.registerApp("2345678901"));
    weibo.setInstalled(true);
    const WeiboMessage post{"推荐大家观看【标题】", {"777737373", "标题", "描述", "jpeg", "http://s.example.cn/v/1"}};
    EXPECT_TRUE(weibo.sendRequest(post));
    EXPECT_TRUE(weibo.isDebugMode());
    EXPECT_EQ(weibo.sentMessages(), std::vector<WeiboMessage>{post});
}

TEST_F(ServicesTest, ShareServicesTakeOnlyTheirOwnReturningURLs) {
    auto& wechat = WeChatApi::shared();
    auto& qq = QQApi::shared();
    auto& weibo = WeiboApi::shared();
    // The scheme ties a URL to its app: WeChat uses the bare app id, QQ puts "qq" before it and
    // Weibo puts "weibo" before it.
    const std::string wechatURL = "wx0123456789abcdef://platformId=wechat?errorCode=-2";
    const std::string qqURL = "qq1234567890://response_from_qq?source=qq&errorCode=0";
    const std::string weiboURL = "weibo2345678901://response?id=1";

    RecordingShareDelegate delegate;
    EXPECT_FALSE(wechat.handleOpenURL(wechatURL, &delegate)) << "nothing is registered yet";

    wechat.registerApp("wx0123456789abcdef");
    auto auth = qq.createAuthorization("1234567890", {});
    weibo.registerApp("2345678901");
    const struct {
        std::string url;
        bool wechat, qq, weibo;
    } cases[] = {
        {wechatURL, true, false, false},
        {qqURL, false, true, false},
        {weiboURL, false, false, true},
        {"QQ1234567890://response", false, true, false},
        {"http://www.example.cn/?wx0123456789abcdef", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wechat.handleOpenURL(c.url, &delegate), c.wechat) << c.url;
        EXPECT_EQ(qq.handleOpenURL(c.url, &delegate), c.qq) << c.url;
        // Weibo gets no delegate, so only its return value is checked and it adds nothing to the
        // responses below.
        EXPECT_EQ(weibo.handleOpenURL(c.url, nullptr), c.weibo) << c.url;
    }
    EXPECT_EQ(delegate.responses,
              (std::vector<ShareResponse>{{wechatURL, -2}, {qqURL, 0}, {"QQ1234567890://response", 0}}));
    // Index 1 is the second case, since QQ was first asked inside the loop.
    EXPECT_EQ(qq.handledURLs()[1], (HandledURL{qqURL, true}));
    // Five cases and the try before registration make six; URLs that were turned down are recorded
    // too.
    EXPECT_EQ(wechat.handledURLs().size(), 6u);
}

}  // namespace share_services_test
