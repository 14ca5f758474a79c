#pragma once
// The single share configuration: registers the application with the WeChat, QQ and Weibo
// services and routes the URLs with which their clients return to this application.
#include <memory>
#include <string>

#include "platform/services/QQApi.h"
#include "platform/services/ShareTypes.h"

class ShareConfigureView : public services::QQLoginDelegate,
                           public services::ShareURLDelegate,
                           public std::enable_shared_from_this<ShareConfigureView> {
public:
    // Made on first use, kept for the life of the process.
    static std::shared_ptr<ShareConfigureView> shareConfig();

    void connectWeChatWithAppId(const std::string& appId);
    // Makes and keeps the QQ authorisation object for `appId`, with this object as its delegate.
    void connectQQWithQConnectAppKey(const std::string& appId);
    // Debug mode on, then registers under the configured Weibo key (`appKey` is not read).
    void connectWeiBoWithAppkey(const std::string& appKey);

    // A URL containing the configured WeChat id goes to WeChat's handler, any other to QQ's;
    // answers the handler's answer. Weibo URLs are not routed.
    static bool handleOpenURL(const std::string& url);

    const std::shared_ptr<services::QQAuthorization>& tencentOAuth() const { return tencentOAuth_; }

    ShareConfigureView() = default;

private:
    std::shared_ptr<services::QQAuthorization> tencentOAuth_;
};
