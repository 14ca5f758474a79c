/*
 * Marks other apps as installed or not and answers whether they are. QQ, WeChat and Weibo keep a
 * flag in their own API object as well as a scheme in the URL opener; the main app has the scheme
 * alone. setAppInstalled() updates both places together, while isAppInstalled() reads just one of
 * them.
 */
#include "platform/services/InstalledApps.h"

#include "platform/foundation/Check.h"
#include "platform/services/QQApi.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"

namespace services {
namespace {

std::string schemeOf(OtherApp app) {
    switch (app) {
    case OtherApp::QQ: return "mqqapi";
    case OtherApp::WeChat: return "weixin";
    case OtherApp::Weibo: return "sinaweibo";
    case OtherApp::MainApp: break;
    }
    // Read from the current settings on each call, unlike the fixed schemes above.
    return Settings::current().mainAppScheme;
}

}  // namespace

const char* otherAppName(OtherApp app) {
    switch (app) {
    case OtherApp::QQ: return "qq";
    case OtherApp::WeChat: return "wechat";
    case OtherApp::Weibo: return "weibo";
    case OtherApp::MainApp: break;
    }
    return "app";
}

const std::vector<OtherApp>& allOtherApps() {
    // otherAppNamed() searches this list, so a new app must be added here too or its name is not
    // found.
    static const std::vector<OtherApp> all = {OtherApp::QQ, OtherApp::WeChat, OtherApp::Weibo, OtherApp::MainApp};
    return all;
}

std::optional<OtherApp> otherAppNamed(std::string_view name) {
    for (const OtherApp app : allOtherApps())
        if (name == otherAppName(app)) return app;
    // The match is exact and case-sensitive: "qq" is found, "QQ" is not.
    return std::nullopt;
}

void setAppInstalled(OtherApp app, bool installed) {
    VELLORA_CHECK_MAIN_THREAD();
    switch (app) {
    case OtherApp::QQ: QQApi::shared().setInstalled(installed); break;
    case OtherApp::WeChat: WeChatApi::shared().setInstalled(installed); break;
    case OtherApp::Weibo: WeiboApi::shared().setInstalled(installed); break;
    // No API object to tell; the scheme set below is its whole state.
    case OtherApp::MainApp: break;
    }
    auto& opener = URLOpener::shared();
    if (installed) {
        opener.addInstalledScheme(schemeOf(app));
    } else {
        opener.removeInstalledScheme(schemeOf(app));
    }
}

bool isAppInstalled(OtherApp app) {
    VELLORA_CHECK_MAIN_THREAD();
    switch (app) {
    case OtherApp::QQ: return QQApi::shared().isQQInstalled();
    case OtherApp::WeChat: return WeChatApi::shared().isWXAppInstalled();
    case OtherApp::Weibo: return WeiboApi::shared().isWeiboAppInstalled();
    case OtherApp::MainApp: break;
    }
    return URLOpener::shared().canOpenURL(schemeOf(app) + "://");
}

}  // namespace services
