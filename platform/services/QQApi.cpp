/*
 * Stands in for the QQ share client: it decides the result code of a share, records it and
 * announces a successful one as an outward line. createAuthorization() has to come first with a
 * non-empty id, because sendReq() normally needs that id and handleOpenURL() takes no URL without
 * it.
 */
#include "platform/services/QQApi.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/Outward.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace {
std::unique_ptr<QQApi>& qqApiSlot() {
    static std::unique_ptr<QQApi> instance;
    static const foundation::StateReset reset("services::QQApi", [] { instance.reset(); });
    return instance;
}
}  // namespace

QQApi& QQApi::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = qqApiSlot();
    if (!s) s = std::make_unique<QQApi>();
    return *s;
}

void QQApi::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    qqApiSlot().reset();
}

std::shared_ptr<QQAuthorization> QQApi::createAuthorization(const std::string& appId,
                                                            std::weak_ptr<QQLoginDelegate> delegate) {
    VELLORA_CHECK_MAIN_THREAD();
    // The latest id replaces the earlier one for sharing and returning URLs alike, even when it is
    // empty.
    appId_ = appId;
    foundation::log(appId.empty() ? "qq: authorisation without an id" : "qq: authorisation created");
    return std::make_shared<QQAuthorization>(appId, std::move(delegate));
}

int QQApi::sendReq(const QQNewsMessage& message) {
    VELLORA_CHECK_MAIN_THREAD();
    int code = kSuccess;
    // The first case that applies wins. A configured result overrides the real conditions, so
    // kSuccess set there passes even without an id; with neither an id nor the client installed,
    // the code is kAppNotRegistered.
    if (sendResult_) {
        code = *sendResult_;
    } else if (appId_.empty()) {
        code = kAppNotRegistered;
    } else if (!installed_) {
        code = kClientNotInstalled;
    }
    keepRecent(sent_, {message, code});
    foundation::log("qq: news \"" + message.title + "\" " + message.url + " -> " + std::to_string(code));
    if (code == kSuccess)
        announce(shareLine("qq", message.title, message.description, message.url, message.previewImageData.size()));
    return code;
}

bool QQApi::handleOpenURL(const std::string& url, ShareURLDelegate* delegate) {
    VELLORA_CHECK_MAIN_THREAD();
    ShareResponse response;
    // For the id "123" the URL is matched against "qq123". The test for an empty id comes first,
    // so a bare "qq" is never tried.
    const bool taken = !appId_.empty() && detail::takeReturnURL(url, "qq" + appId_, response);
    keepRecent(handled_, {url, taken});
    foundation::log(std::string("qq: ") + (taken ? "took " : "declined ") + "a returning URL");
    if (taken && delegate) delegate->onResponse(response);
    return taken;
}

}  // namespace services
