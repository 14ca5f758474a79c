#include "app/ConsoleDevice.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>

#include "app/ConsoleNumbers.h"
#include "core/net/RequestTransport.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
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

// A transport with each reply held back: it comes a delay drawn when its request goes out (0 to
// `most` seconds, from the seed) after that moment, on the app's clock, or when it arrives if that
// is later.
class LateTransport : public RequestTransport {
public:
    LateTransport(std::shared_ptr<RequestTransport> inner, double most, std::uint64_t seed)
        : inner_(std::move(inner)), most_(most), rng_(seed) {}
    const std::shared_ptr<RequestTransport>& inner() const { return inner_; }
    void send(net::HttpRequest request, Completion completion) override {
        auto& loop = foundation::RunLoop::main();
        const double due = loop.now() + std::uniform_real_distribution<double>(0, most_)(rng_);
        inner_->send(std::move(request), [due, completion = std::move(completion)](const net::HttpResponse& reply) {
            auto& main = foundation::RunLoop::main();
            main.scheduleAt(std::max(due, main.now()), [completion, reply] { completion(reply); });
        });
    }

private:
    std::shared_ptr<RequestTransport> inner_;
    double most_;
    std::mt19937_64 rng_;
};

// The longest delay `latency` takes.
constexpr double kMostLatency = 60;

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
        {"latency", "MOST [SEED]",
         "a slow network: every service reply sent from now on comes a delay drawn from SEED (1 unless given) "
         "between 0 and MOST seconds (at most 60) after its request, on the app's clock; `latency 0` ends it",
         [](AppConsole& c, Args argument) {
             const auto values = console_numbers::numbers(argument, 2);
             const bool seeded = values && values->size() == 2;
             if (!values || values->empty() || (*values)[0] < 0 || (*values)[0] > kMostLatency ||
                 (seeded && (*values)[1] < 0))
                 return c.fail("latency needs MOST seconds from 0 to 60 and an optional whole SEED" +
                               (argument.empty() ? "" : ": latency " + argument));
             const double most = (*values)[0];
             const auto seed = seeded ? static_cast<std::uint64_t>((*values)[1]) : 1u;
             auto& manager = ZRBaseNetAPIManager::sharedManager();
             auto plain = manager.transport();
             if (auto late = std::dynamic_pointer_cast<LateTransport>(plain)) plain = late->inner();
             manager.setTransport(most > 0 ? std::make_shared<LateTransport>(plain, most, seed) : plain);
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
