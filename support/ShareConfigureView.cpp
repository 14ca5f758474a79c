/*
 * Passes the application ids on to the WeChat, QQ and Weibo services and picks the handler for a
 * returning URL, with the shared object as the handlers' delegate.
 */
#include "support/ShareConfigureView.h"

#include "platform/services/Settings.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"

std::shared_ptr<ShareConfigureView> ShareConfigureView::shareConfig() {
    static const auto config = std::make_shared<ShareConfigureView>();
    return config;
}

void ShareConfigureView::connectWeChatWithAppId(const std::string& appId) {
    services::WeChatApi::shared().registerApp(appId);
}

void ShareConfigureView::connectQQWithQConnectAppKey(const std::string& appId) {
    // weak_from_this is empty unless a shared_ptr owns this object, as the one from shareConfig
    // does.
    tencentOAuth_ = services::QQApi::shared().createAuthorization(appId, weak_from_this());
}

void ShareConfigureView::connectWeiBoWithAppkey(const std::string& /*appKey*/) {
    auto& weibo = services::WeiboApi::shared();
    weibo.enableDebugMode(true);
    weibo.registerApp(services::Settings::current().weiboAppKey);
}

bool ShareConfigureView::handleOpenURL(const std::string& url) {
    const auto& weChatId = services::Settings::current().weChatAppId;
    auto config = shareConfig();
    // Searching for an empty id would match at position 0 in every URL and keep all of them from
    // QQ.
    if (!weChatId.empty() && url.find(weChatId) != std::string::npos)
        return services::WeChatApi::shared().handleOpenURL(url, config.get());
    return services::QQApi::shared().handleOpenURL(url, config.get());
}
