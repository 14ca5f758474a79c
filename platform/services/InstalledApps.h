#pragma once
// Which other applications are installed on the device, as a person installs and removes them:
// the share clients (QQ, WeChat, Weibo) and the maker's main application. Installing one makes
// its share service answer "installed" and the URL opener take its schemes (QQ: "mqqapi",
// WeChat: "weixin", Weibo: "sinaweibo", the main application: Settings::mainAppScheme).
// Nothing is installed after a reset of the services. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class OtherApp { QQ, WeChat, Weibo, MainApp };

// "qq", "wechat", "weibo", "app".
const char* otherAppName(OtherApp app);
std::optional<OtherApp> otherAppNamed(std::string_view name);
const std::vector<OtherApp>& allOtherApps();

void setAppInstalled(OtherApp app, bool installed);
bool isAppInstalled(OtherApp app);

}  // namespace services
