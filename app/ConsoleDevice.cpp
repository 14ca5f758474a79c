/*
 * Gives the console commands that change the device around the app, and the transport behind two
 * of them. `latency` and `fault` wrap the API manager's transport in one DeviceTransport:
 * deviceTransport() finds or installs it, the command changes it, and dropIdleTransport() then
 * takes it off if it has neither a delay nor a fault left, so those steps keep that order. The
 * wrapper settles a request's delay and fault when it is sent and applies them when the reply
 * comes. The other commands act directly on the reachability monitor, the run loop, the installed
 * applications or the player on show.
 */
#include "app/ConsoleDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/ConsoleNumbers.h"
#include "core/net/RequestTransport.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/Player.h"
#include "platform/net/HttpClient.h"
#include "platform/services/InstalledApps.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ViewDump.h"
#include "video/VePlayerViewController.h"

namespace console_device {
namespace {

using Args = const std::string&;

constexpr char kApps[] = "qq, wechat, weibo or app";

// Shared by `install` and `uninstall`, which differ in the flag; `command` serves the failure
// text. `install foo` fails with "install needs qq, wechat, weibo or app: install foo", and an
// empty argument leaves out the part from the colon on.
bool setInstalled(AppConsole& console, const std::string& command, Args argument, bool installed) {
    const auto app = services::otherAppNamed(argument);
    if (!app)
        return console.fail(command + " needs " + kApps + (argument.empty() ? "" : ": " + command + " " + argument));
    services::setAppInstalled(*app, installed);
    return true;
}

// What `fault` makes of the replies to one path.
struct ReplyFault {
    // Late leaves the reply's content alone, while the other four kinds rewrite it; failsReplies()
    // draws the same line.
    enum class Kind { ServerError, Refusal, Malformed, Empty, Late };
    Kind kind = Kind::ServerError;
    double seconds = 0;  // Late: how much later
};

// The help text of `fault` quotes these words too, so the two have to change together.
constexpr char kRefusalMessage[] = "服务器拒绝了请求";

// The device's transport: replies held back (`latency`: a delay drawn when the request goes out, 0
// to `most` seconds from the seed, after that moment on the app's clock, or when it arrives if that
// is later) and the faults set for one path each (`fault`).
class DeviceTransport : public RequestTransport {
public:
    // Requests still go out through `inner`, so a fault changes what comes back, not what is sent.
    explicit DeviceTransport(std::shared_ptr<RequestTransport> inner) : inner_(std::move(inner)) {}
    const std::shared_ptr<RequestTransport>& inner() const { return inner_; }
    // Reseeds each time, so giving `latency 5 3` again starts the same sequence of delays over.
    // Requests already sent keep the delay they drew.
    void setLatency(double most, std::uint64_t seed) {
        most_ = most;
        rng_.seed(seed);
    }
    // Callers change the map in place and call dropIdleTransport() afterwards, or an emptied
    // wrapper would stay installed.
    std::map<std::string, ReplyFault>& faults() { return faults_; }
    bool idle() const { return most_ <= 0 && faults_.empty(); }

    void send(net::HttpRequest request, Completion completion) override {
        auto& loop = foundation::RunLoop::main();
        // The delay counts from the sending, not from the reply. Sent at 10 s with 3 s drawn, a
        // reply that arrives at 11 s is delivered at 13 s, and one that arrives at 15 s is
        // delivered at 15 s. Without a latency nothing is drawn and the generator does not
        // advance.
        double due = loop.now() + (most_ > 0 ? std::uniform_real_distribution<double>(0, most_)(rng_) : 0.0);
        const auto found = faults_.find(pathOf(request.url));
        // A copy, so a `fault` command given while the request is under way changes neither its
        // outcome nor anything the callback below reads.
        const std::optional<ReplyFault> fault =
            found == faults_.end() ? std::nullopt : std::optional<ReplyFault>(found->second);
        if (fault && fault->kind == ReplyFault::Kind::Late) due += fault->seconds;
        // Captures values and not `this`: the wrapper may be taken off and destroyed before the
        // reply comes, and the reply still has to reach its completion.
        inner_->send(std::move(request), [due, fault, completion = std::move(completion)](
                                             const foundation::Result<net::HttpResponse>& got) {
            auto& main = foundation::RunLoop::main();
            foundation::Result<net::HttpResponse> reply = fault ? faulted(*fault, got) : got;
            // Even a reply that is already due goes through the run loop, so the completion is not
            // called from inside the inner transport's callback.
            main.scheduleAt(std::max(due, main.now()), [completion, reply] { completion(reply); });
        });
    }

private:
    static std::string pathOf(const std::string& url) {
        const auto scheme = url.find("://");
        const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        if (slash == std::string::npos) return "/";
        // Without a "?" or "#" the count comes out far larger than the text, and substr then stops
        // at its end.
        return url.substr(slash, url.find_first_of("?#", slash) - slash);
    }
    // Every value of `data` turned into a text, lists and records too.
    static foundation::Json garbled(const foundation::Json& data) {
        // Data that is a list or a plain value becomes an empty record, since there are no named
        // values to swap.
        if (!data.is_object()) return foundation::Json::object();
        foundation::Json out = foundation::Json::object();
        // A text becomes the number 7 and everything else the text "?":
        // {"id":5,"title":"a","list":[1]} turns into {"id":"?","title":7,"list":"?"}. The keys
        // stay, so a reader finds each field with the wrong type.
        for (const auto& [key, value] : data.items())
            out[key] = value.is_string() ? foundation::Json(7) : foundation::Json("?");
        return out;
    }
    static foundation::Result<net::HttpResponse> faulted(const ReplyFault& fault,
                                                         const foundation::Result<net::HttpResponse>& got) {
        if (!got.ok()) return got;  // no reply came: offline stays offline
        net::HttpResponse reply = got.value();
        reply.contentType = "text/html";
        switch (fault.kind) {
        case ReplyFault::Kind::Late: return got;
        case ReplyFault::Kind::ServerError:
            reply.status = 500;
            reply.body = "";
            return reply;
        case ReplyFault::Kind::Refusal:
            reply.status = 200;
            reply.body = foundation::Json{{"error_code", 1}, {"error_message", kRefusalMessage}}.dump();
            return reply;
        case ReplyFault::Kind::Malformed: {
            // Parses without exceptions: a body that is no JSON gives a value that is no object,
            // and the garbled reply then carries an empty `data`.
            const auto parsed = foundation::Json::parse(got.value().body, nullptr, false);
            const foundation::Json data =
                parsed.is_object() && parsed.contains("data") ? parsed["data"] : foundation::Json::object();
            reply.status = 200;
            reply.body = foundation::Json{{"data", garbled(data)}}.dump();
            return reply;
        }
        case ReplyFault::Kind::Empty:
            reply.status = 200;
            reply.body = R"({"data":{}})";
            return reply;
        }
        // Each kind returns inside the switch; this covers a value outside the enum.
        return reply;
    }

    std::shared_ptr<RequestTransport> inner_;
    double most_ = 0;
    std::mt19937_64 rng_{1};
    // Keyed by what pathOf() returns, so a key with a query in it would match no request.
    std::map<std::string, ReplyFault> faults_;
};

// The device's transport, installed over the plain one while a latency or a fault is set.
std::shared_ptr<DeviceTransport> deviceTransport() {
    // Looks at what is installed first, so a second `latency` or `fault` changes the same wrapper
    // instead of stacking another on it, which would add up the delays and leave older faults out
    // of reach.
    auto& manager = ZRBaseNetAPIManager::sharedManager();
    if (auto device = std::dynamic_pointer_cast<DeviceTransport>(manager.transport())) return device;
    auto device = std::make_shared<DeviceTransport>(manager.transport());
    manager.setTransport(device);
    return device;
}

}  // namespace

bool failsReplies(const std::string& path) {
    // Casts instead of calling deviceTransport(), because asking must not install the wrapper.
    // PATH has to equal the fault's path exactly.
    const auto device = std::dynamic_pointer_cast<DeviceTransport>(ZRBaseNetAPIManager::sharedManager().transport());
    if (!device) return false;
    const auto found = device->faults().find(path);
    return found != device->faults().end() && found->second.kind != ReplyFault::Kind::Late;
}

namespace {

// Puts the plain transport back once the device's does nothing.
void dropIdleTransport() {
    // Called after each `latency` and `fault` change, because deviceTransport() installs the
    // wrapper even when the command switches something off: `latency 0` with no fault set puts it
    // on and takes it off again here.
    auto& manager = ZRBaseNetAPIManager::sharedManager();
    if (auto device = std::dynamic_pointer_cast<DeviceTransport>(manager.transport()); device && device->idle())
        manager.setTransport(device->inner());
}

// The longest delay `latency` takes, and the longest a fault holds a reply back.
constexpr double kMostLatency = 60;

// The most days `advance` jumps.
constexpr double kMostJumpDays = 30;

// Reads the words after the path: "late 5" gives Late with 5 seconds, "500" a ServerError. It
// gives nothing for an unknown kind, for "none", which the caller handles itself, and for "late"
// without a number or with one outside 0 to 60.
std::optional<ReplyFault> faultNamed(const std::string& words) {
    std::istringstream in(words);
    std::string kind, rest;
    in >> kind;
    std::getline(in, rest);
    if (kind == "late") {
        const auto values = console_numbers::numbers(rest, 1);
        if (!values || values->size() != 1 || (*values)[0] < 0 || (*values)[0] > kMostLatency) return std::nullopt;
        return ReplyFault{ReplyFault::Kind::Late, (*values)[0]};
    }
    // The kinds other than `late` take no further word, so "500 3" is refused; trailing blanks are
    // let through.
    if (!rest.empty() && rest.find_first_not_of(" \t") != std::string::npos) return std::nullopt;
    static const std::map<std::string, ReplyFault::Kind> kinds = {{"500", ReplyFault::Kind::ServerError},
                                                                  {"refusal", ReplyFault::Kind::Refusal},
                                                                  {"malformed", ReplyFault::Kind::Malformed},
                                                                  {"empty", ReplyFault::Kind::Empty}};
    const auto found = kinds.find(kind);
    if (found == kinds.end()) return std::nullopt;
    return ReplyFault{found->second, 0};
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
             // Sets the delay and leaves the faults as they are, so `latency 0` keeps the wrapper
             // installed while a path still has a fault.
             deviceTransport()->setLatency(most, seed);
             dropIdleTransport();
             return true;
         }},
        {"fault", "PATH 500|refusal|malformed|empty|late SECONDS|none",
         "the service's replies to one path (`/video/get_video_detail.aspx`) from now on: an HTTP 500 (`500`), a "
         "refusal with the message \"服务器拒绝了请求\" (`refusal`), the reply's `data` with each value a text or a "
         "number where the other was (`malformed`) or empty (`empty`), or the reply held back SECONDS (at most 60) "
         "more (`late`); `none` ends the path's fault, `fault none` every path's",
         [](AppConsole& c, Args argument) {
             std::istringstream in(argument);
             std::string path, rest;
             in >> path;
             std::getline(in, rest);
             // Drops the blanks between the path and the kind. If nothing but blanks is left,
             // find_first_not_of gives npos and min brings it down to the whole length.
             rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
             // Tested before the path is checked, since "none" here stands in the path's place and
             // has no leading slash.
             if (path == "none" && rest.empty()) {
                 deviceTransport()->faults().clear();
                 dropIdleTransport();
                 return true;
             }
             const auto fault = faultNamed(rest);
             // faultNamed() gives nothing for "none" as well as for a mistake, so the word itself
             // tells the two apart; past this check, no fault means that the path's fault is to be
             // removed.
             if (path.empty() || path[0] != '/' || (rest != "none" && !fault))
                 return c.fail(
                     "fault needs a PATH from / and 500, refusal, malformed, empty, late SECONDS (0 to 60) "
                     "or none" +
                     (argument.empty() ? "" : ": fault " + argument));
             if (fault)
                 deviceTransport()->faults()[path] = *fault;
             else
                 deviceTransport()->faults().erase(path);
             dropIdleTransport();
             return true;
         }},
        {"advance", "DAYS",
         "the device's clock jumps DAYS days (0 to 30, a fraction too) ahead at once, as a phone left asleep: the "
         "app's clock, the dates and the time since the device started alike; timers due meanwhile fire once (a "
         "countdown ends, the two-day rule counts the days at the next foreground or start); only with --skip-idle "
         "or --held-clock",
         [](AppConsole& c, Args argument) {
             const auto values = console_numbers::numbers(argument, 1);
             if (!values || values->size() != 1 || (*values)[0] < 0 || (*values)[0] > kMostJumpDays)
                 return c.fail("advance needs DAYS from 0 to 30" + (argument.empty() ? "" : ": advance " + argument));
             // Days become seconds, so 0.5 jumps 43200 s. The run loop refuses when its clock
             // cannot jump, which is reported apart from a wrong argument.
             if (!foundation::RunLoop::main().jumpAhead((*values)[0] * 86400))
                 return c.fail("advance needs a clock that jumps (--skip-idle or --held-clock)");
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
        {"frames", "",
         "prints how the player on show presents its video in a window: `frames: P presented, D dropped at S s` (a "
         "frame dropped was late: the next was due by then; S the player's position, to the millisecond), counted "
         "since its item started; `frames: none` without a player playing in real time",
         [](AppConsole& c, Args argument) {
             if (!argument.empty()) return c.fail("frames takes nothing: frames " + argument);
             auto* screen = dynamic_cast<VePlayerViewController*>(ui::Driver::topViewController());
             const media::PlaybackStream* stream = screen && screen->player() ? screen->player()->stream() : nullptr;
             // Another kind of screen, a screen without a player and a player without a stream all
             // end here. That is an answer and not a failure, so the command succeeds.
             if (!stream) {
                 c.print("frames: none\n");
                 return true;
             }
             const auto counts = stream->frameCounts();
             char at[32];
             std::snprintf(at, sizeof at, "%.3f", screen->player()->currentTime().seconds());
             c.print("frames: " + std::to_string(counts.presented) + " presented, " + std::to_string(counts.dropped) +
                     " dropped at " + at + " s\n");
             return true;
         }},
    };
    return table;
}

// Sets at most one of the two fields: both stay empty for no setting, `status` is filled for a
// known name, and `error` for anything else.
StartNetwork networkFromEnvironment(const char* value) {
    if (!value || !*value) return {};  // an empty setting is no setting
    if (const auto status = foundation::networkStatusNamed(value)) return {status, {}};
    return {std::nullopt, "VELLORA_NETWORK must be none, wifi or cellular, not " + ui::dump::quoted(value)};
}

}  // namespace console_device
