#pragma once
// The Weibo open platform: debug mode, register the application, whether the client is installed
// (configurable; not by default), send a message (text with a web-page object), and take back the
// URLs with which the client returns. Main thread only.
#include <string>
#include <vector>

#include "platform/services/ShareTypes.h"

namespace services {

struct WeiboWebPage {
    std::string objectId;
    std::string title;
    std::string description;
    std::string thumbnailData;
    std::string webpageUrl;
    bool operator==(const WeiboWebPage&) const = default;
};

struct WeiboMessage {
    std::string text;
    WeiboWebPage mediaObject;
    bool operator==(const WeiboMessage&) const = default;
};

class WeiboApi {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static WeiboApi& shared();
    static void reset();

    void enableDebugMode(bool enabled);
    // Answers true for a non-empty key.
    bool registerApp(const std::string& appKey);
    bool isWeiboAppInstalled() const { return installed_; }
    // Answers whether the client took the message (registered and installed).
    bool sendRequest(const WeiboMessage& message);
    // Answers whether the URL is Weibo's (see ShareTypes.h); the delegate (may be null) hears it.
    bool handleOpenURL(const std::string& url, ShareURLDelegate* delegate);

    void setInstalled(bool installed) { installed_ = installed; }
    bool isDebugMode() const { return debugMode_; }
    const std::string& registeredAppKey() const { return appKey_; }
    const std::vector<WeiboMessage>& sentMessages() const { return sent_; }
    const std::vector<HandledURL>& handledURLs() const { return handled_; }

private:
    std::string appKey_;
    bool installed_ = false;
    bool debugMode_ = false;
    std::vector<WeiboMessage> sent_;
    std::vector<HandledURL> handled_;
};

}  // namespace services
