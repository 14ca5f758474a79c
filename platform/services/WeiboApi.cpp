/*
 * Holds one registration with the Weibo client, sends messages out and takes returning URLs back.
 * The key from registerApp gates both directions, together with the installed flag when sending.
 * Attempts are recorded whether or not they were taken, but only a taken message is announced.
 */
#include "platform/services/WeiboApi.h"

#include <memory>

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/Outward.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace {
std::unique_ptr<WeiboApi>& weiboApiSlot() {
    static std::unique_ptr<WeiboApi> instance;
    static const foundation::StateReset reset("services::WeiboApi", [] { instance.reset(); });
    return instance;
}
}  // namespace

WeiboApi& WeiboApi::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = weiboApiSlot();
    if (!s) s = std::make_unique<WeiboApi>();
    return *s;
}

void WeiboApi::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    weiboApiSlot().reset();
}

void WeiboApi::enableDebugMode(bool enabled) {
    VELLORA_CHECK_MAIN_THREAD();
    debugMode_ = enabled;
    foundation::log(std::string("weibo: debug mode ") + (enabled ? "on" : "off"));
}

bool WeiboApi::registerApp(const std::string& appKey) {
    VELLORA_CHECK_MAIN_THREAD();
    // An empty key replaces the old one too, so later sends and returning URLs are refused until a
    // key is registered again.
    appKey_ = appKey;
    foundation::log(appKey.empty() ? "weibo: registration without a key" : "weibo: registered");
    return !appKey.empty();
}

bool WeiboApi::sendRequest(const WeiboMessage& message) {
    VELLORA_CHECK_MAIN_THREAD();
    keepRecent(sent_, message);
    const bool taken = !appKey_.empty() && installed_;
    foundation::log("weibo: message \"" + message.text + "\" " + message.mediaObject.webpageUrl +
                    (taken ? "" : " (not delivered)"));
    if (taken) {
        // The announcement carries the web page's fields; the message's own text appears only in
        // the log line above.
        const auto& page = message.mediaObject;
        announce(shareLine("weibo", page.title, page.description, page.webpageUrl, page.thumbnailData.size()));
    }
    return taken;
}

bool WeiboApi::handleOpenURL(const std::string& url, ShareURLDelegate* delegate) {
    VELLORA_CHECK_MAIN_THREAD();
    ShareResponse response;
    // The key is tested first because an empty one would leave the bare prefix "weibo" to match
    // on. With the key "12" the URL is matched against "weibo12".
    const bool taken = !appKey_.empty() && detail::takeReturnURL(url, "weibo" + appKey_, response);
    keepRecent(handled_, {url, taken});
    foundation::log(std::string("weibo: ") + (taken ? "took " : "declined ") + "a returning URL");
    if (taken && delegate) delegate->onResponse(response);
    return taken;
}

}  // namespace services
