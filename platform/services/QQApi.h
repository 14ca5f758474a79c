#pragma once
// The QQ open platform: the authorisation object made for the application id (which registers
// the application), whether the client is installed (configurable; not by default), news
// messages answered at once with a result code, and the URLs with which the client returns.
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ShareTypes.h"

namespace services {

// Listener of an authorisation object's sign-in events (the application never signs in).
class QQLoginDelegate {
public:
    virtual ~QQLoginDelegate() = default;
    virtual void qqDidLogin() {}
    virtual void qqDidNotLogin(bool cancelled) { (void)cancelled; }
    virtual void qqDidNotConnect() {}
};

class QQAuthorization {
public:
    QQAuthorization(std::string appId, std::weak_ptr<QQLoginDelegate> delegate)
        : appId_(std::move(appId)), delegate_(std::move(delegate)) {}
    const std::string& appId() const { return appId_; }
    std::weak_ptr<QQLoginDelegate> delegate() const { return delegate_; }

private:
    std::string appId_;
    std::weak_ptr<QQLoginDelegate> delegate_;
};

struct QQNewsMessage {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageData;
    bool operator==(const QQNewsMessage&) const = default;
};

struct SentQQMessage {
    QQNewsMessage message;
    int resultCode = 0;
    bool operator==(const SentQQMessage&) const = default;
};

class QQApi {
public:
    // Result codes of sendReq.
    enum ResultCode : int {
        kSendFailed = -1,
        kSuccess = 0,
        kClientNotInstalled = 1,
        kApiNotSupported = 2,
        kMessageTypeInvalid = 3,
        kMessageContentNull = 4,
        kMessageContentInvalid = 5,
        kAppNotRegistered = 6,
    };

    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static QQApi& shared();
    static void reset();

    // Makes the authorisation object for `appId`, which registers the application; the caller
    // keeps it.
    std::shared_ptr<QQAuthorization> createAuthorization(const std::string& appId,
                                                         std::weak_ptr<QQLoginDelegate> delegate);
    bool isQQInstalled() const { return installed_; }
    // Sends a news message and answers its result code at once: the configured code when one is
    // set, else kAppNotRegistered, kClientNotInstalled or kSuccess.
    int sendReq(const QQNewsMessage& message);
    // Answers whether the URL is QQ's (see ShareTypes.h); the delegate (may be null) hears it.
    bool handleOpenURL(const std::string& url, ShareURLDelegate* delegate);

    void setInstalled(bool installed) { installed_ = installed; }
    void setSendResult(std::optional<int> code) { sendResult_ = code; }
    const std::string& registeredAppId() const { return appId_; }
    const std::vector<SentQQMessage>& sentMessages() const { return sent_; }
    const std::vector<HandledURL>& handledURLs() const { return handled_; }

private:
    std::string appId_;
    bool installed_ = false;
    std::optional<int> sendResult_;
    std::vector<SentQQMessage> sent_;
    std::vector<HandledURL> handled_;
};

}  // namespace services
