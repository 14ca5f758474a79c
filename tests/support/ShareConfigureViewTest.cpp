// URL routing by the share configuration where the WeChat id decides, and the QQ authorisation
// object it keeps.
#include "platform/services/QQApi.h"
#include "platform/services/Settings.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "support/ShareConfigureView.h"
#include "tests/harness/TestEnv.h"

namespace apptest {
namespace share_configure_view_test {

// Checks which service an opened address is handed to, and that one shared configuration owns the
// QQ authorisation. SetUp connects that shared instance to WeChat, QQ and Weibo with the ids from
// the settings, which the test addresses are built from. The routing test then compares how many
// addresses WeChat and QQ had handled before and after each call.
class ShareConfigureViewTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        VelloraTest::SetUp();
        const auto& settings = services::Settings::current();
        auto config = ShareConfigureView::shareConfig();
        config->connectWeChatWithAppId(settings.weChatAppId);
        config->connectQQWithQConnectAppKey(settings.qqAppId);
        config->connectWeiBoWithAppkey(settings.weiboAppKey);
    }
};

TEST_F(ShareConfigureViewTest, TheWeChatIdAnywhereSendsTheURLToWeChat) {
    const auto& settings = services::Settings::current();
    struct Case {
        std::string url;
        bool toWeChat;
    };
    // The first address has QQ's scheme but names the WeChat id in its query, and that decides.
    // The other two lack the id and go to QQ, even the one with Weibo's scheme.
    const std::vector<Case> cases = {
        {"qq" + settings.qqAppId + "://response_from_qq?from=" + settings.weChatAppId, true},
        {"weibo" + settings.weiboAppKey + "://response?errorCode=0", false},
        {"qq" + settings.qqAppId + "://response_from_qq?errorCode=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The services are shared objects whose lists grow from case to case, so growth is
        // checked, not a total.
        const auto weChatBefore = services::WeChatApi::shared().handledURLs().size();
        const auto qqBefore = services::QQApi::shared().handledURLs().size();
        const bool answer = ShareConfigureView::handleOpenURL(c.url);
        // Asserted, because back() below needs a list that is not empty.
        ASSERT_EQ(services::WeChatApi::shared().handledURLs().size(), weChatBefore + (c.toWeChat ? 1 : 0));
        ASSERT_EQ(services::QQApi::shared().handledURLs().size(), qqBefore + (c.toWeChat ? 0 : 1));
        const auto& handled = c.toWeChat ? services::WeChatApi::shared().handledURLs().back()
                                         : services::QQApi::shared().handledURLs().back();
        EXPECT_EQ(handled.url, c.url);
        // The caller gets the answer of the service that handled the address.
        EXPECT_EQ(answer, handled.taken);
    }
    EXPECT_TRUE(services::WeiboApi::shared().handledURLs().empty());
}

TEST_F(ShareConfigureViewTest, OneInstanceKeepsTheQQAuthorisation) {
    // Held weakly here, so a successful lock() shows that the configuration itself keeps the
    // object alive.
    std::weak_ptr<services::QQAuthorization> made = ShareConfigureView::shareConfig()->tencentOAuth();
    EXPECT_EQ(ShareConfigureView::shareConfig(), ShareConfigureView::shareConfig());
    auto authorisation = made.lock();
    ASSERT_NE(authorisation, nullptr);
    EXPECT_EQ(authorisation->appId(), services::Settings::current().qqAppId);
    // The delegate points back at its owner weakly, so the two do not keep each other alive.
    EXPECT_EQ(authorisation->delegate().lock().get(), ShareConfigureView::shareConfig().get());
}

}  // namespace share_configure_view_test
}  // namespace apptest
