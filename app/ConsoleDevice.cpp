#include "app/ConsoleDevice.h"

#include "platform/services/InstalledApps.h"
#include "platform/ui/ViewDump.h"

namespace console_device {
namespace {

using Args = const std::string&;

constexpr char kApps[] = "qq, wechat, weibo or app";

bool setInstalled(AppConsole& console, const std::string& command, Args argument, bool installed) {
    const auto app = services::otherAppNamed(argument);
    if (!app)
        return console.fail(command + " needs " + kApps + (argument.empty() ? "" : ": " + command + " " + argument));
    services::setAppInstalled(*app, installed);
    return true;
}

}  // namespace

const std::vector<ConsoleCommand>& commands() {
    static const std::vector<ConsoleCommand> table = {
        {"network", "none|wifi|cellular",
         "the device's network, as a person switches it: the reachability monitor reports it and posts its change; "
         "with `none` every request, picture and download fails as offline (`VELLORA_NETWORK` sets it at the start; "
         "Wi-Fi otherwise)",
         [](AppConsole& c, Args argument) {
             const auto status = foundation::networkStatusNamed(argument);
             if (!status)
                 return c.fail("network needs none, wifi or cellular" +
                               (argument.empty() ? "" : ": network " + argument));
             foundation::Reachability::shared().setStatus(*status);
             return true;
         }},
        {"install", "qq|wechat|weibo|app",
         "installs another application on the device: a share client (its share targets then take a share, which the "
         "console prints as `share: TARGET \"TITLE\" \"DESCRIPTION\" ADDRESS thumbnail N bytes`, and QQ opens its "
         "group cards) or the maker's main application (`app`, which opens the units' caching); nothing is installed "
         "at "
         "the start",
         [](AppConsole& c, Args argument) { return setInstalled(c, "install", argument, true); }},
        {"uninstall", "qq|wechat|weibo|app", "removes an application `install` installed",
         [](AppConsole& c, Args argument) { return setInstalled(c, "uninstall", argument, false); }},
    };
    return table;
}

StartNetwork networkFromEnvironment(const char* value) {
    if (!value || !*value) return {};  // an empty setting is no setting
    if (const auto status = foundation::networkStatusNamed(value)) return {status, {}};
    return {std::nullopt, "VELLORA_NETWORK must be none, wifi or cellular, not " + ui::dump::quoted(value)};
}

}  // namespace console_device
