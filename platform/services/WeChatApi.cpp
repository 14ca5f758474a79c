/*
 * Holds one registration with the WeChat client, sends web pages out and takes returning URLs
 * back. The id from registerApp serves both directions: sendReq needs it to be non-empty, and
 * handleOpenURL passes it to takeReturnURL. Both record the attempt whether or not it was taken.
 */
#include "platform/services/WeChatApi.h"

#include <memory>

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/Outward.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace {
std::unique_ptr<WeChatApi>& weChatApiSlot() {
    static std::unique_ptr<WeChatApi> instance;
    static const foundation::StateReset reset("services::WeChatApi", [] { instance.reset(); });
    return instance;
}
}  // namespace

WeChatApi& WeChatApi::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = weChatApiSlot();
    if (!s) s = std::make_unique<WeChatApi>();
    return *s;
}

void WeChatApi::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    // The id, the installed flag and both records go with the instance, so the next shared()
    // starts unregistered.
    weChatApiSlot().reset();
}

bool WeChatApi::registerApp(const std::string& appId) {
    VELLORA_CHECK_MAIN_THREAD();
    // An empty id is stored as well, which undoes an earlier registration.
    appId_ = appId;
    foundation::log(appId.empty() ? "wechat: registration without an id" : "wechat: registered");
    return !appId.empty();
}

bool WeChatApi::sendReq(const WeChatWebPageMessage& message) {
    VELLORA_CHECK_MAIN_THREAD();
    keepRecent(sent_, message);
    const bool taken = !appId_.empty() && installed_;
    foundation::log("wechat: web page to scene " + std::to_string(message.scene) + ": \"" + message.title + "\" " +
                    message.webpageUrl + (taken ? "" : " (not delivered)"));
    // Any scene but the timeline is labelled as the session, and a missing thumb counts as 0
    // bytes.
    if (taken)
        announce(shareLine(message.scene == WeChatWebPageMessage::kSceneTimeline ? "wechat-timeline" : "wechat-session",
                           message.title, message.description, message.webpageUrl,
                           message.thumb ? message.thumb->data.size() : 0));
    return taken;
}

bool WeChatApi::handleOpenURL(const std::string& url, ShareURLDelegate* delegate) {
    VELLORA_CHECK_MAIN_THREAD();
    ShareResponse response;
    const bool taken = detail::takeReturnURL(url, appId_, response);
    keepRecent(handled_, {url, taken});
    foundation::log(std::string("wechat: ") + (taken ? "took " : "declined ") + "a returning URL");
    // Called last, so the delegate already finds the URL in handledURLs(). A declined URL reaches
    // no delegate.
    if (taken && delegate) delegate->onResponse(response);
    return taken;
}

}  // namespace services
