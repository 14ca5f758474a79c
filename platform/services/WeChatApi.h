#pragma once
// The WeChat open platform: register the application, whether the client is installed
// (configurable; not by default), send web-page messages to a chat or the moments, and take back
// the URLs with which the client returns. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ShareTypes.h"

namespace services {

struct WeChatWebPageMessage {
    enum Scene : int { kSceneSession = 0, kSceneTimeline = 1 };
    std::string title;
    std::string description;
    std::optional<ShareImage> thumb;
    std::string webpageUrl;
    int scene = kSceneSession;
    bool operator==(const WeChatWebPageMessage&) const = default;
};

class WeChatApi {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static WeChatApi& shared();
    static void reset();

    // Answers true for a non-empty id.
    bool registerApp(const std::string& appId);
    bool isWXAppInstalled() const { return installed_; }
    // Sends a media message; answers whether the client took it (registered and installed).
    bool sendReq(const WeChatWebPageMessage& message);
    // Answers whether the URL is WeChat's (see ShareTypes.h); the delegate (may be null, not kept)
    // hears the response.
    bool handleOpenURL(const std::string& url, ShareURLDelegate* delegate);

    void setInstalled(bool installed) { installed_ = installed; }
    const std::string& registeredAppId() const { return appId_; }
    const std::vector<WeChatWebPageMessage>& sentMessages() const { return sent_; }
    const std::vector<HandledURL>& handledURLs() const { return handled_; }

private:
    std::string appId_;
    bool installed_ = false;
    std::vector<WeChatWebPageMessage> sent_;
    std::vector<HandledURL> handled_;
};

}  // namespace services
