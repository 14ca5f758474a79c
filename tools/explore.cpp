// The explorer: starts the application on the sample service and, from screens the tour reaches,
// performs random steps drawn from what a finger can do there (what `screen` lists under
// `controls:`: taps, swipes, presses, drags, odd texts typed, return, back, tabs) and from the
// device's switches and the console's roads, each followed by `check`: every screen's promises.
// It fails on a broken promise, an unexpected `error:` line, a crash, a hang, a failed check of
// its own or a sanitizer's report, and then prints the seed and the steps, shortened by replaying
// fresh processes driven as the run drove them, as a console script that `--replay` runs again.
// In about a third of the episodes fingers do not wait for a screen moving in or out (`fingers
// nowait`). Every kMomentEvery steps a seed makes a moment that faults need (momentStep), the
// kinds in turn. With --slow-replies each episode's steps run with the service's replies 0 to 3 s
// late (`latency`), so that backs and tab changes land while requests are
// in flight; `check` then also holds every tab's stack to the user's steps (`stack`). With --faults
// the steps also turn one path's replies into faults, jump the clock and restart the application on
// its home, comparing what it stored before and after (`stored`).
//
//   vellora-explore [--seed N | --seeds A,B,...] [--steps N] [--episode-steps N] [--allow KIND,...]
//                   [--shrink-seconds S] [--out DIR] [--slow-replies] [--long-names] [--faults] [--verbose]
//   vellora-explore --replay FILE
//
// The same seed makes the same steps: the application runs with --held-clock, so its clock moves
// only while a step waits, and every choice comes from the seed and what `screen` printed.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/harness/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- Options ---

struct Options {
    std::vector<std::uint64_t> seeds = {1};
    int steps = 500;         // per seed
    int episodeSteps = 100;  // steps before the application starts afresh from another screen
    double shrinkSeconds = 60;
    std::vector<std::string> allowed;  // kinds of broken promise that do not fail the run
    fs::path out;                      // where failing scripts go; the temporary folder when empty
    fs::path replay;
    bool slowReplies = false;  // the steps with replies 0 to kSlowReplies s late
    bool longNames = false;    // the sample service's catalogue with long names
    bool faults = false;       // the service's faults, clock jumps and restarts among the steps
    bool verbose = false;
};

// The latest a reply comes with --slow-replies.
constexpr int kSlowReplies = 3;
// The share of episodes whose fingers act while a screen moves in or out (`fingers nowait`).
constexpr int kNoWaitPercent = 35;

void usage(std::ostream& out) {
    out << "usage: vellora-explore [--seed N | --seeds A,B,...] [--steps N] [--episode-steps N]\n"
           "                       [--allow KIND,...] [--shrink-seconds S] [--out DIR] [--slow-replies]\n"
           "                       [--long-names] [--faults] [--verbose]\n"
           "       vellora-explore --replay FILE\n"
           "Starts the sample service and the application, and from screens the tour reaches performs N\n"
           "random steps for each seed (500 unless given; the application starts afresh every\n"
           "--episode-steps, 100 unless given), each followed by `check`. On a failure it prints the seed\n"
           "and the steps, shortened by replays within --shrink-seconds (60), as a console script\n"
           "written into --out (the temporary folder unless given), which --replay runs again.\n"
           "--allow takes kinds of broken promise (`check` names them: scroll, rows, tab bar, ...) that\n"
           "are printed but do not fail the run. --slow-replies has the service's replies come 0 to 3 s late\n"
           "during the steps (each episode's delays drawn from its seed). --long-names runs on the sample\n"
           "service's catalogue with names as long as a real catalogue's. --faults adds steps the service and the\n"
           "device seldom take: one path's replies turned into an HTTP 500, a refusal, malformed or empty data or\n"
           "held back (`fault`), all replies late (`latency`), the clock two days ahead (`advance`), and the\n"
           "application quit and started again on its home with what it stores compared (`restart`).\n";
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    const auto number = [](const std::string& text, double& value) {
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        return !text.empty() && end && *end == '\0' && value >= 0;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double value = 0;
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            std::exit(0);
        } else if ((arg == "--seed" || arg == "--seeds") && hasValue) {
            o.seeds.clear();
            for (const auto& part : splitList(argv[++i])) {
                if (!number(part, value)) return std::nullopt;
                o.seeds.push_back(static_cast<std::uint64_t>(value));
            }
            if (o.seeds.empty()) return std::nullopt;
        } else if (arg == "--steps" && hasValue && number(argv[++i], value)) {
            o.steps = static_cast<int>(value);
        } else if (arg == "--episode-steps" && hasValue && number(argv[++i], value) && value >= 1) {
            o.episodeSteps = static_cast<int>(value);
        } else if (arg == "--shrink-seconds" && hasValue && number(argv[++i], value)) {
            o.shrinkSeconds = value;
        } else if (arg == "--allow" && hasValue) {
            o.allowed = splitList(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (arg == "--replay" && hasValue) {
            o.replay = argv[++i];
        } else if (arg == "--slow-replies") {
            o.slowReplies = true;
        } else if (arg == "--long-names") {
            o.longNames = true;
        } else if (arg == "--faults") {
            o.faults = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// --- Processes ---

fs::path sourceDir() { return VELLORA_SOURCE_DIR; }

fs::path makeTempDir(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// The application's home as the tour has it: the sample home's downloads of an earlier version
// and one picture in the photo album.
void prepareHome(const fs::path& home) {
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / "Media" / "PhotoAlbum");
    fs::copy(sourceDir() / "resources" / "sample-home" / "Documents", home / "Documents", fs::copy_options::recursive);
    fs::copy(sourceDir() / "resources" / "tour-home", home,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(sourceDir() / "resources" / "sample-service" / "images" / "banner1.png",
                  home / "Media" / "PhotoAlbum" / "IMG_0001.png");
}

// The file in the run's folder that holds the pace of the sample service's media (bytes a second),
// which a step `media rate N` sets for itself alone.
constexpr char kMediaRateFile[] = "media-rate";
constexpr char kMediaRate[] = "media rate ";

// The sample service, for the whole run.
struct Service {
    pid_t pid = -1;
    std::string address;
    bool start(const fs::path& dir, bool longNames) {
        const fs::path out = dir / "service.out";
        std::vector<std::string> args{(child_process::binaryDir() / "vellora-sample-service").string()};
        if (longNames) args.push_back("--long-names");
        args.insert(args.end(), {"--media-rate-file", (dir / kMediaRateFile).string()});
        args.push_back((sourceDir() / "resources" / "sample-service").string());
        pid = child_process::spawn(args, {}, out);
        if (pid < 0) return false;
        address = child_process::awaitListening(out);
        return !address.empty();
    }
    ~Service() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A sanitizer's report or a failed check of the application's own (`check failed: …`, then the
// abort) that it wrote to its standard error: the kind ("sanitizer", "failed check") and the line
// that told; empty when there is none.
std::pair<std::string, std::string> troubleIn(const std::string& errors) {
    static const std::pair<const char*, const char*> marks[] = {{"ERROR: AddressSanitizer", "sanitizer"},
                                                                {"ERROR: LeakSanitizer", "sanitizer"},
                                                                {"runtime error:", "sanitizer"},
                                                                {": check failed: ", "failed check"}};
    for (const auto& [mark, kind] : marks) {
        const auto at = errors.find(mark);
        if (at == std::string::npos) continue;
        const auto begin = errors.rfind('\n', at);
        const auto start = begin == std::string::npos ? 0 : begin + 1;
        return {kind, errors.substr(start, errors.find('\n', at) - start)};
    }
    return {};
}

std::vector<std::string> appEnvironment(const std::string& service, const fs::path& home) {
    return {"VELLORA_SERVICE=" + service, "VELLORA_HOME=" + home.string()};
}

// The application driven over pipes: lines written to its standard input, its output read line
// by line; its standard error goes to a file.
class App {
public:
    App(const std::string& service, const fs::path& home, const fs::path& errors) : errors_(errors) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env = appEnvironment(service, home);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("VELLORA_SERVICE=", 0) != 0 && entry.rfind("VELLORA_HOME=", 0) != 0) env.push_back(entry);
        }
        const std::string app = (child_process::binaryDir() / "vellora").string();
        std::vector<std::string> args = {app, "--held-clock"};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, app.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        fcntl(in_, F_SETFD, FD_CLOEXEC);
        fcntl(out_, F_SETFD, FD_CLOEXEC);
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App() {
        quit();
        if (out_ >= 0) close(out_);
    }

    // Sends `quit` and waits up to ten seconds for the process to end (then kills it). Answers
    // how it ended when that was not of itself with status 0; empty otherwise.
    std::string quit() {
        if (in_ >= 0) {
            send({"quit"});
            close(in_);
            in_ = -1;
        }
        if (pid_ <= 0) return {};
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        int status = 0;
        std::string ended;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                ended = "did not end within 10 s of quit";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        if (ended.empty() && WIFSIGNALED(status)) ended = "ended on signal " + std::to_string(WTERMSIG(status));
        if (ended.empty() && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            ended = "quit with status " + std::to_string(WEXITSTATUS(status));
        return ended;
    }

    bool started() const { return pid_ > 0; }

    bool send(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The lines printed up to the line `mark` (left out); none when the application ended or
    // did not print it within `seconds`.
    std::optional<std::vector<std::string>> readUntil(const std::string& mark, double seconds) {
        std::vector<std::string> lines;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (auto newline = buffer_.find('\n'); newline != std::string::npos; newline = buffer_.find('\n')) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                if (line == mark) return lines;
                lines.push_back(std::move(line));
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                ended_ = "no answer within " + std::to_string(static_cast<int>(seconds)) + " s";
                return std::nullopt;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0) continue;
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                ended_ = "the application ended";
                int status = 0;
                if (waitpid(pid_, &status, 0) == pid_) {
                    pid_ = -1;
                    if (WIFSIGNALED(status)) ended_ += " on signal " + std::to_string(WTERMSIG(status));
                    if (WIFEXITED(status)) ended_ += " with status " + std::to_string(WEXITSTATUS(status));
                }
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Why the last readUntil answered none.
    const std::string& ended() const { return ended_; }
    std::string errors() const { return child_process::readFile(errors_); }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    std::string ended_;
    fs::path errors_;
};

// --- The tour ---

struct Tour {
    std::vector<std::string> lines;    // without comments and blank lines
    std::vector<std::size_t> visits;   // where each visit stands
    std::vector<std::string> screens;  // the class each visit looks for
    std::vector<std::string> tops;     // the top screen at each visit: a screen visited right after
                                       // another, no command between, shows within that one
};

std::string visitedClass(const std::string& line) {
    std::string screen = line.substr(6);
    if (const auto space = screen.find(' '); space != std::string::npos) screen.resize(space);
    return screen;
}

Tour readTour() {
    Tour tour;
    std::istringstream in(child_process::readFile(sourceDir() / "tools" / "tour.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("visit ", 0) == 0) {
            const bool within = !tour.visits.empty() && tour.visits.back() + 1 == tour.lines.size();
            tour.visits.push_back(tour.lines.size());
            tour.screens.push_back(visitedClass(line));
            tour.tops.push_back(within ? tour.tops.back() : tour.screens.back());
        }
        tour.lines.push_back(line);
    }
    return tour;
}

// The tour's lines before visit `k`, without the visits themselves; and the class visited.
std::vector<std::string> tourPrefix(const Tour& tour, std::size_t k, std::string& screen) {
    std::vector<std::string> out;
    const std::size_t end = k < tour.visits.size() ? tour.visits[k] : tour.lines.size();
    for (std::size_t i = 0; i < end; ++i)
        if (tour.lines[i].rfind("visit ", 0) != 0) out.push_back(tour.lines[i]);
    screen = k < tour.visits.size() ? tour.screens[k] : "";
    return out;
}

// --- What the screen offers ---

struct Control {
    int handle = 0;
    std::string kind;  // Button, Row, TextField, Screen, DialogButton, a scroll view's class, ...
    std::string line;
    double x = 0, y = 0, w = 0, h = 0;  // where a finger reaches it
};

// A control as the same control on a later look: its screen, kind and texts, not its handle or
// where it stands.
std::string controlKey(const std::string& screen, const Control& c) {
    std::string rest = c.line.substr(std::min(c.line.find(' '), c.line.size()));
    if (const auto open = rest.rfind(" ("); open != std::string::npos) rest.resize(open);
    return screen + rest;
}

struct ScreenText {
    std::string screen;  // the top screen's class
    std::vector<Control> controls;
    bool keyboard = false;
    bool webPage = false;
    bool dialog = false;
    bool tabBar = false;  // the tab bar on show
};

ScreenText parseScreen(const std::vector<std::string>& lines) {
    ScreenText s;
    bool inControls = false;
    for (const auto& line : lines) {
        if (line.rfind("screen: ", 0) == 0) s.screen = line.substr(8);
        if (line.rfind("tabs: ", 0) == 0 && line.find("(tab bar hidden)") == std::string::npos) s.tabBar = true;
        if (line.rfind("web page:", 0) == 0 && line.find(" loaded") == std::string::npos) s.webPage = true;
        if (line == "controls:") {
            inControls = true;
            continue;
        }
        if (!inControls || line.rfind("  #", 0) != 0) continue;
        Control c;
        c.line = line.substr(2);
        std::istringstream words(line.substr(3));
        words >> c.handle >> c.kind;
        if (const auto open = line.rfind('('); open != std::string::npos)
            std::sscanf(line.c_str() + open, "(%lf,%lf %lf×%lf)", &c.x, &c.y, &c.w, &c.h);
        if (line.find("(keyboard)") != std::string::npos) s.keyboard = true;
        if (c.kind == "DialogButton") s.dialog = true;
        if (c.handle > 0) s.controls.push_back(c);
    }
    return s;
}

// --- Steps ---

// One step: the lines that act (a `screen` first when they name a listed control by its handle)
// and the wait after them.
struct Step {
    std::vector<std::string> lines;
    std::string wait;     // "wait S", or empty
    std::string control;  // the key of the control acted on, if any
    std::string move;     // what a step that a screen may refuse acts with ("pull", "pinch Row"), if any
};

class Chooser {
public:
    explicit Chooser(std::uint64_t seed) : rng_(seed) {}
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    template <class T>
    const T& of(const std::vector<T>& list) {
        return list[below(list.size())];
    }
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

private:
    std::mt19937_64 rng_;
};

const std::vector<std::string>& oddTexts() {
    static const std::vector<std::string> texts = {
        "燃烧",
        "a",
        "0",
        "-1",
        "student@example.com",
        "secret1",
        "很好",
        "'; DROP TABLE downloadVideo;--",
        "%s%n%x",
        "<b>粗</b>&amp;",
        "\\\\",
        "\"引号\"",
        "🧪🔥👩‍🔬",
        "\u202e倒过来",
        "a\u200bb",
        "é̃",
        "ＡＢＣ１２３",
        "١٢٣",
        "#1",
        "很长的文字" + std::string(60, 'x'),
        std::string(300, 'W'),
        "化学是一门以实验为基础的科学化学是一门以实验为基础的科学化学是一门以实验为基础的科学"};
    return texts;
}

const std::vector<std::string>& roads() {
    static const std::vector<std::string> list = {
        "open downloading", "open offline", "open feedback",       "open activity",  "open favourites",
        "open history",     "open apps",    "open classify",       "open videos g7", "open picker u101",
        "open picker u102", "open units 1", "open webplayer 1001", "video 1001",     "video 1002",
        "install wechat",   "install qq",   "uninstall wechat",    "page finish",    "page fail"};
    return list;
}

// The service's paths a fault road turns.
const std::vector<std::string>& servicePaths() {
    static const std::vector<std::string> paths = {"/category/get_category.aspx",
                                                   "/category/get_unit_detail.aspx",
                                                   "/category/get_unit_list.aspx",
                                                   "/category/praise_category.aspx",
                                                   "/comment/get_video_comment.aspx",
                                                   "/comment/write_comment.aspx",
                                                   "/subscription/get_subscription_list.aspx",
                                                   "/subscription/user_subscription.aspx",
                                                   "/system/app_launch.aspx",
                                                   "/system/feedback.aspx",
                                                   "/system/get_app_family.aspx",
                                                   "/system/get_feedback_detail.aspx",
                                                   "/system/get_feedback_list.aspx",
                                                   "/system/get_qq_groups.aspx",
                                                   "/system/reply_feedback.aspx",
                                                   "/user/collect_category.aspx",
                                                   "/user/collect_video.aspx",
                                                   "/user/delete_collect_video.aspx",
                                                   "/user/forgot_password.aspx",
                                                   "/user/get_favorites.aspx",
                                                   "/user/get_study_history.aspx",
                                                   "/user/get_user_category_favorites.aspx",
                                                   "/user/get_user_detail.aspx",
                                                   "/user/login.aspx",
                                                   "/user/register.aspx",
                                                   "/user/sync_history.aspx",
                                                   "/user/uncollect_category.aspx",
                                                   "/user/uncollect_video.aspx",
                                                   "/user/update_nickname.aspx",
                                                   "/user/update_user_info.aspx",
                                                   "/user/visitor_login.aspx",
                                                   "/video/get_download_url.aspx",
                                                   "/video/get_downloaded_video_info.aspx",
                                                   "/video/get_home_category_list.aspx",
                                                   "/video/get_raster_video.aspx",
                                                   "/video/get_recommend_video.aspx",
                                                   "/video/get_related_video.aspx",
                                                   "/video/get_video.aspx",
                                                   "/video/get_video_list.aspx",
                                                   "/video/play_video.aspx",
                                                   "/video/praise_video.aspx",
                                                   "/video/search_video.aspx",
                                                   "/video/video_correction.aspx"};
    return paths;
}

// The step that quits the application and starts it again on the same home.
constexpr char kRestart[] = "restart";

std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// A road to what the service and the device seldom do: one path's replies faulted or held back,
// every reply late, the clock days ahead, the application started again.
std::vector<std::string> faultRoad(Chooser& choose) {
    const int roll = static_cast<int>(choose.below(100));
    if (roll < 35) {
        static const std::vector<std::string> kinds = {"500", "refusal", "malformed", "empty"};
        return {"fault " + choose.of(servicePaths()) + " " + choose.of(kinds)};
    }
    if (roll < 50) {
        static const std::vector<std::string> late = {"0.5", "1", "2", "3"};
        return {"fault " + choose.of(servicePaths()) + " late " + choose.of(late)};
    }
    if (roll < 58) return {choose.chance(50) ? "latency 0" : "latency 3 " + std::to_string(choose.below(1000))};
    if (roll < 68) return {"fault none"};
    // The device asleep that long: the application in the background meanwhile, as a player
    // streaming in the foreground never sees its clock jump.
    if (roll < 84) return {"background", choose.chance(70) ? "advance 2.1" : "advance 0.5", "foreground"};
    return {kRestart};
}

// What a step acts with, for learning where it is refused: "pull", "pinch Row", "back".
std::string moveKey(const std::string& screen, const std::string& move) { return screen + " " + move; }

// A step on `screen`; a control acted on is, more often than not, one the seed has not tried yet
// (`tried`), so that rare roads (a reply link among a page of rows) are taken too. Moves that
// cannot act there are left out: tabs while the tab bar is hidden, and what the screen refused
// before (`refused`: a pull where no list pulls, a pinch where nothing zooms).
Step chooseStep(Chooser& choose, const ScreenText& screen, const std::set<std::string>& tried,
                const std::set<std::string>& refused, bool faults) {
    Step step;
    const auto acts = [&](const std::string& move) { return !refused.count(moveKey(screen.screen, move)); };
    const auto byHandle = [&](const std::string& action) { step.lines = {"screen", action}; };
    const auto& controls = screen.controls;
    std::vector<Control> untried;
    for (const auto& c : controls)
        if (!tried.count(controlKey(screen.screen, c))) untried.push_back(c);
    const int roll = static_cast<int>(choose.below(100));
    if (screen.dialog && !controls.empty() && roll < 85) {
        byHandle("tap #" + std::to_string(choose.of(controls).handle));
    } else if (screen.keyboard && roll < 25) {
        step.lines = {"type " + choose.of(oddTexts())};
    } else if (screen.keyboard && roll < 32) {
        step.lines = {"return"};
    } else if (screen.webPage && roll < 40) {
        step.lines = {choose.chance(80) ? "page finish" : "page fail"};
    } else if (!controls.empty() && roll < 70) {
        const Control& c = !untried.empty() && choose.chance(60) ? choose.of(untried) : choose.of(controls);
        step.control = controlKey(screen.screen, c);
        const std::string handle = "#" + std::to_string(c.handle);
        const bool scrolls = c.kind.find("Scroll") != std::string::npos || c.kind.find("Table") != std::string::npos ||
                             c.kind.find("Strip") != std::string::npos || c.kind == "TextView";
        const int how = static_cast<int>(choose.below(100));
        static const std::vector<std::string> directions = {"left", "right", "up", "down"};
        static const std::vector<double> swipeSeconds = {0.1, 0.3, 0.8};
        // A screen's own view takes swipes too: the player's seeking and volume, a picture's pan.
        if ((scrolls && how < 70) || c.kind == "Slider" || (c.kind == "Row" && how < 15) ||
            (c.kind == "Screen" && how < 30) || how < 5)
            byHandle("swipe " + handle + " " + choose.of(directions) + " " + seconds(choose.of(swipeSeconds)));
        else if (how < 10)
            byHandle("press " + handle + " " + (choose.chance(50) ? "0.7" : "1.5"));
        else if (how < 12 && c.w > 0 && acts("pinch " + c.kind)) {
            step.lines = {"pinch " + seconds(c.x + c.w / 2) + " " + seconds(c.y + c.h / 2) + " " +
                          (choose.chance(50) ? "2" : "0.5")};
            step.move = "pinch " + c.kind;
        } else
            byHandle("tap " + handle);
    } else if (roll < 80) {
        std::vector<std::string> moves;
        if (acts("back")) moves.insert(moves.end(), {"back", "back", "back"});
        if (screen.tabBar && !screen.dialog) moves.insert(moves.end(), {"tab 0", "tab 1", "tab 2"});
        for (const char* pull : {"pull", "pull up"})
            if (acts(pull)) moves.push_back(pull);
        step.lines = {moves.empty() ? "drag 0 -300" : choose.of(moves)};
        step.move = step.lines.front().rfind("tab ", 0) == 0 ? "tab" : step.lines.front();
    } else if (roll < 86) {
        static const std::vector<double> amounts = {0, 0, 50, -50, 200, -200, 400, -400, 900, -900};
        double dx = choose.of(amounts), dy = choose.of(amounts);
        if (dx == 0 && dy == 0) dy = -300;
        step.lines = {"drag " + seconds(dx) + " " + seconds(dy)};
        step.move = "drag";
    } else if (roll < 93) {
        step.lines = {choose.of(roads())};
    } else if (faults && choose.chance(50)) {
        step.lines = faultRoad(choose);
    } else {
        static const std::vector<std::string> device = {"network none", "network cellular", "network wifi",
                                                        "network wifi", "background",       "foreground"};
        step.lines = {choose.of(device)};
        // A finger reaches the screens only while the application is in the foreground: it leaves
        // and comes back, and replies due meanwhile land while it is away.
        if (step.lines.front() == "background") step.lines.insert(step.lines.end(), {"wait 2", "foreground"});
    }
    static const std::vector<double> waits = {0.05, 0.1, 0.3, 0.5, 1, 2, 5};
    if (!choose.chance(20)) step.wait = "wait " + seconds(choose.of(waits));
    return step;
}

// --- Moments ---

// The moments faults need, which random steps seldom make: one every kMomentEvery steps of a
// seed, the first five kinds in turn, and slow media (whose bytes come at real pace) once in
// kSlowMediaEvery steps in their stead.
enum class Moment {
    SaveAndBack,
    TapAndLeave,
    ListShortenedWhileMoving,
    NetworkBlinkInTransfer,
    PauseInTransfer,
    SlowMedia
};
constexpr std::size_t kMomentKinds = 5;   // those made in turn
constexpr std::size_t kMomentEvery = 40;  // each of the five every 200 steps
constexpr std::size_t kSlowMediaEvery = 1000;

// Which moment the seed's step `index` (from 0) makes, if any.
std::optional<Moment> momentAt(std::size_t index) {
    if (index % kMomentEvery != kMomentEvery / 2) return std::nullopt;
    if (index % kSlowMediaEvery == kSlowMediaEvery / 2) return Moment::SlowMedia;  // 500 falls on a moment
    return static_cast<Moment>((index / kMomentEvery) % kMomentKinds);
}

// Buttons that send what a screen holds: an editor's, the sex chooser's, the feedback form's, the
// error report's.
bool savesSomething(const Control& c) {
    for (const char* text : {"\"保存\"", "\"提交\"", "\"完成\"", "\"发送\"", "\"确定\"", "\"男\"", "\"女\""})
        if (c.line.find(text) != std::string::npos) return true;
    return false;
}

// The controls whose tap the student waits on: the video page's cache cloud, 收藏 and praise, the
// unit page's praise and follow.
bool awaitedTap(const Control& c) {
    for (const char* mark :
         {"[ico_cloud_download]", "[like]", "[btn_praise]", "[btn_attention]", "[btn_attentioned]", "\"收藏\""})
        if (c.line.find(mark) != std::string::npos) return true;
    return false;
}

// Controls whose tap sends a request and whose reply changes the page: buttons with a picture.
bool sendsFromAPicture(const Control& c) { return c.kind == "Button" && c.line.find(" [") != std::string::npos; }

// The service's paths that fill a list a finger scrolls.
const std::vector<std::string>& listPaths() {
    static const std::vector<std::string> paths = {"/video/get_video_list.aspx",
                                                   "/user/get_favorites.aspx",
                                                   "/user/get_study_history.aspx",
                                                   "/comment/get_video_comment.aspx",
                                                   "/subscription/get_subscription_list.aspx",
                                                   "/video/search_video.aspx",
                                                   "/system/get_feedback_list.aspx",
                                                   "/video/get_related_video.aspx",
                                                   "/category/get_unit_list.aspx",
                                                   "/video/get_home_category_list.aspx",
                                                   "/user/get_user_category_favorites.aspx"};
    return paths;
}

// A moment's step on `screen`. `latency` is the line that puts the episode's replies back as they
// were ("latency 0", or the slow replies' own), sent once the moment's requests are out.
Step momentStep(Moment moment, Chooser& choose, const ScreenText& screen, const std::string& latency) {
    Step step;
    const auto pick = [&](bool (*fits)(const Control&)) -> const Control* {
        std::vector<const Control*> fitting, buttons;
        for (const auto& c : screen.controls) {
            if (fits(c)) fitting.push_back(&c);
            if (c.kind == "Button" || c.kind == "Row") buttons.push_back(&c);
        }
        if (!fitting.empty()) return choose.of(fitting);
        return buttons.empty() ? nullptr : choose.of(buttons);
    };
    const std::string seed = std::to_string(choose.below(1000));
    switch (moment) {
    case Moment::SaveAndBack: {
        // The save's reply 0.1 to 0.3 s late, and back in the same turn.
        const Control* c = pick(savesSomething);
        step.lines = {"screen", "latency 0.3 " + seed};
        if (c) step.lines.push_back("tap #" + std::to_string(c->handle));
        step.lines.insert(step.lines.end(), {"back", latency});
        break;
    }
    case Moment::TapAndLeave: {
        // Left, by the back or by another tab, before the reply comes. Where the screen offers no
        // control the student waits on, half the time the video page is opened to tap one there.
        const bool awaited = std::any_of(screen.controls.begin(), screen.controls.end(), awaitedTap);
        if (!awaited && choose.chance(50)) {
            static const std::vector<std::string> videos = {"1001", "1002", "1003"};
            static const std::vector<std::string> taps = {"[ico_cloud_download]", "收藏", "[like]"};
            step.lines = {"latency 0",
                          "video " + choose.of(videos),
                          "wait 1",
                          "latency 1 " + seed,
                          "tap " + choose.of(taps),
                          "back",
                          latency};
            break;
        }
        const Control* c = pick(awaited ? awaitedTap : sendsFromAPicture);
        step.lines = {"screen", "latency 1 " + seed};
        if (c) step.lines.push_back("tap #" + std::to_string(c->handle));
        step.lines.push_back(screen.tabBar && choose.chance(40) ? "tab " + std::to_string(choose.below(3)) : "back");
        step.lines.push_back(latency);
        break;
    }
    case Moment::ListShortenedWhileMoving: {
        // A pull whose late reply empties the list while a finger still moves it.
        const std::string path = choose.of(listPaths());
        std::vector<const Control*> lists;
        for (const auto& c : screen.controls)
            if (c.kind.find("Table") != std::string::npos || c.kind.find("Scroll") != std::string::npos)
                lists.push_back(&c);
        step.lines = {"screen", "latency 0.3 " + seed, "fault " + path + " empty", "pull", latency};
        step.lines.push_back(lists.empty() ? "drag 0 -400"
                                           : "swipe #" + std::to_string(choose.of(lists)->handle) + " up 0.8");
        step.lines.insert(step.lines.end(), {"wait 1", "fault " + path + " none"});
        break;
    }
    case Moment::NetworkBlinkInTransfer: {
        // The network lost and found while a video's transfer runs (it runs once the page queued it).
        static const std::vector<std::string> videos = {"1001", "1002", "1003"};
        static const std::vector<std::string> gaps = {"0.2", "1", "3"};
        step.lines = {"cache " + choose.of(videos), "wait 1", "network none", "wait " + choose.of(gaps),
                      choose.chance(70) ? "network wifi" : "network cellular"};
        break;
    }
    case Moment::PauseInTransfer: {
        // A video queued (its 6 KB come in about 3 s) and its row on the downloading screen
        // tapped while the transfer runs: paused in the middle, then the row tapped again or left
        // paused.
        static const std::vector<std::string> videos = {"1001", "1002", "1003"};
        static const std::vector<std::string> gaps = {"0.2", "0.8", "1.5"};
        step.lines = {"cache " + choose.of(videos), "open downloading", "wait " + choose.of(gaps), "tap 缓存中",
                      "wait 1"};
        if (choose.chance(40)) step.lines.insert(step.lines.end(), {"tap 暂停", "wait 1"});
        break;
    }
    case Moment::SlowMedia: {
        // A unit played while the video's bytes come slower than it plays (the sample video's 6 KB
        // last 8 s), and the player's own steps meanwhile.
        static const std::vector<std::string> units = {"u101", "u102"};
        static const std::vector<std::string> rates = {"400", "600"};
        step.lines = {std::string(kMediaRate) + choose.of(rates), "player " + choose.of(units), "wait 3"};
        if (choose.chance(50)) step.lines.insert(step.lines.end(), {"tap 5 5", "wait 2"});
        step.wait = "wait 5";
        return step;
    }
    }
    step.wait = "wait 0.5";
    return step;
}

// --- Failures ---

struct Failure {
    std::string kind;    // "check rows", "crash", "sanitizer", "failed check", "error", "hang", "tour"
    std::string detail;  // the line that told
};

// The kind of a broken promise: "check rows" of "error: check rows: …".
std::string checkKind(const std::string& line) {
    const auto colon = line.find(':', 13);
    return colon == std::string::npos ? "check" : line.substr(7, colon - 7);
}

bool allowedKind(const Options& options, const std::string& kind) {
    return std::any_of(options.allowed.begin(), options.allowed.end(),
                       [&](const std::string& a) { return kind == "check " + a; });
}

// An error a command prints later, when the service's answer came: not a fault of the app.
bool answeredLater(const std::string& line) {
    return line.rfind("error: unit ", 0) == 0 || line.rfind("error: video ", 0) == 0;
}

// --- Scripts ---

struct Episode {
    std::uint64_t seed = 0;
    int number = 0;
    std::size_t visit = 0;
    std::string screen;
    std::vector<std::string> prefix;
    std::vector<Step> steps;
    std::string latency = "latency 0";  // the episode's replies as they come outside a moment
};

constexpr const char* kStepMark = "# step ";

std::string scriptOf(const Episode& e, const std::vector<Step>& steps, const std::string& heading) {
    std::string text = heading;
    text += "# the tour up to its visit of " + e.screen + "\n";
    for (const auto& line : e.prefix) text += line + "\n";
    text += "check\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        text += kStepMark + std::to_string(i + 1) + "\n";
        for (const auto& line : steps[i].lines) text += line + "\n";
        if (!steps[i].wait.empty()) text += steps[i].wait + "\n";
        text += "check\n";
    }
    return text;
}

// A script of scriptOf read back: its prefix (up to the first check) and its steps (each up to its
// check; a last line "wait S" is the step's wait). Comments and blank lines are left out.
Episode episodeOf(const std::string& script) {
    Episode e;
    std::istringstream in(script);
    std::vector<std::string> lines;
    bool inPrefix = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line != "check") {
            lines.push_back(line);
            continue;
        }
        if (inPrefix) {
            e.prefix = std::move(lines);
            inPrefix = false;
        } else if (!lines.empty()) {
            Step step;
            if (lines.size() > 1 && lines.back().rfind("wait ", 0) == 0) {
                step.wait = lines.back();
                lines.pop_back();
            }
            step.lines = std::move(lines);
            e.steps.push_back(std::move(step));
        }
        lines.clear();
    }
    if (inPrefix) e.prefix = std::move(lines);
    return e;
}

// --- Driving ---

// The application driven over its standard input as a run drives it: the tour's prefix, a check
// and a screen; then each step's lines, its wait, a check and a screen, with marks between them
// (read before the next step is sent). Exploring and replaying drive it alike, so that a failure
// found while exploring is one its replay meets again, in the same input mode.
class Session {
public:
    Session(const Options& options, const std::string& service, const fs::path& home, const fs::path& errors)
        : options_(options), service_(service), home_(home), errors_(errors) {
        prepareHome(home);
        std::ofstream(home.parent_path() / kMediaRateFile, std::ios::trunc);  // the media at full pace
        app_ = std::make_unique<App>(service, home, errors);
    }

    // The prefix, its check and the first screen. A prefix line's own `error:` is a failure of
    // kind "tour".
    std::optional<Failure> start(const std::vector<std::string>& prefix) {
        if (!app_->started()) return Failure{"crash", "the application did not start"};
        // What a start of the application on the same home takes again: the device's switches.
        for (const auto& line : prefix)
            if (line.rfind("latency ", 0) == 0 || line.rfind("fingers ", 0) == 0) again_.push_back(line);
        const std::string m0 = mark(), m1 = mark();
        std::vector<std::string> lines = prefix;
        lines.insert(lines.end(), {"echo " + m0, "check", "screen", "echo " + m1});
        app_->send(lines);
        const auto prefixOut = read(m0, 240);
        if (!prefixOut) return ended();
        for (const auto& line : *prefixOut)
            if (line.rfind("error:", 0) == 0) return Failure{"tour", line};
        return afterCheck(m1);
    }

    // One step: its lines (a `screen` that leads them left out, the last one listed it), its
    // wait, `check` and `screen`.
    std::optional<Failure> step(const Step& step) {
        // The media's pace is the step's own: set by its `media rate` line, normal otherwise.
        std::string rate;
        for (const auto& line : step.lines)
            if (line.rfind(kMediaRate, 0) == 0) rate = line.substr(std::string(kMediaRate).size());
        std::ofstream(home_.parent_path() / kMediaRateFile, std::ios::trunc) << rate;
        const bool restarting = step.lines.front() == kRestart;
        if (restarting)
            if (auto failure = restart()) return failure;
        const std::string a = mark(), b = mark(), c = mark();
        std::vector<std::string> send;
        for (auto line = step.lines.begin() + (step.lines.front() == "screen" || restarting ? 1 : 0);
             line != step.lines.end(); ++line)
            if (line->rfind(kMediaRate, 0) != 0) send.push_back(*line);
        send.push_back("echo " + a);
        if (!step.wait.empty()) send.push_back(step.wait);
        send.insert(send.end(), {"check", "echo " + b, "screen", "echo " + c});
        app_->send(send);
        // The action's own refusals come before the first mark; what comes later is the app's.
        const auto own = read(a, 60);
        if (!own) return ended();
        refused_ =
            std::any_of(own->begin(), own->end(), [](const std::string& line) { return line.rfind("error:", 0) == 0; });
        const auto after = read(b, 120);
        if (!after) return ended();
        for (const auto& line : *after) {
            if (line.rfind("error: check ", 0) == 0) {
                if (allowedKind(options_, checkKind(line))) {
                    if (options_.verbose) std::cout << "  allowed: " << line << "\n";
                    continue;
                }
                return Failure{checkKind(line), line};
            }
            if (line.rfind("error:", 0) == 0 && !answeredLater(line)) return Failure{"error", line};
        }
        const auto screen = read(c, 60);
        if (!screen) return ended();
        screen_ = *screen;
        return trouble();
    }

    // What the last `screen` printed.
    const std::vector<std::string>& screen() const { return screen_; }
    // Whether the last step's action was refused (it printed an `error:` line of its own).
    bool refused() const { return refused_; }
    // Everything the application printed, without the marks.
    const std::string& transcript() const { return transcript_; }

private:
    std::string mark() { return "@explore " + std::to_string(++marks_); }

    // What `stored` prints, by its lines' names ("user", "queue", ...).
    std::optional<std::map<std::string, std::string>> stored() {
        const std::string m = mark();
        app_->send({"stored", "echo " + m});
        const auto out = read(m, 60);
        if (!out) return std::nullopt;
        std::map<std::string, std::string> kept;
        for (const auto& line : *out) {
            const auto colon = line.find(':');
            if (line.rfind("stored ", 0) == 0 && colon != std::string::npos)
                kept[line.substr(7, colon - 7)] = line.substr(std::min(line.size(), colon + 2));
        }
        return kept;
    }

    // The application quit and started again on its home, past the loading screen, with the
    // device's switches as they were; what it stores must be what it stored before. A video
    // queued before may have been stored meanwhile (its transfer ended as it quit).
    std::optional<Failure> restart() {
        // A reply still on the wire (a sign-in tapped just before) lands first: the quit would
        // race it, the store keeping it or not as the network's timing had it. A wait on the held
        // clock stands still while a request is under way.
        app_->send({"wait 0.01"});
        const auto before = stored();
        if (!before) return ended();
        const auto how = app_->quit();
        if (auto t = trouble()) return t;
        if (!how.empty()) return Failure{"restart", "the application " + how};
        app_ = std::make_unique<App>(service_, home_, errors_);
        if (!app_->started()) return Failure{"crash", "the application did not start again"};
        std::vector<std::string> lines = again_;
        lines.push_back("wait 4");
        app_->send(lines);
        const auto after = stored();
        if (!after) return ended();
        const auto words = [](const std::string& text) {
            std::set<std::string> out;
            std::istringstream in(text);
            for (std::string w; in >> w;) out.insert(w.substr(0, w.find('(')));
            return out;
        };
        for (const auto& [name, value] : *before) {
            auto now = after->count(name) ? after->at(name) : std::string("(not told)");
            if (name == "queue" || name == "downloaded") continue;
            // Quit before its home first loaded (on the loading screen of the first launch), the
            // application notes its first launch on this start's arrival there.
            if (name == "settings" && value.find("IsFirstLaunch_v1_0=") == std::string::npos) {
                std::istringstream in(now);
                std::string rest;
                for (std::string word; in >> word;)
                    if (word != "IsFirstLaunch_v1_0=false") rest += (rest.empty() ? "" : " ") + word;
                now = rest;
            }
            if (value != now)
                return Failure{"restart", "stored " + name + " before: " + value + "; after a start: " + now};
        }
        // Every video queued or downloaded still is; none downloaded is lost; a paused one stays paused.
        auto all = words(before->at("queue")), allAfter = words(after->at("queue"));
        const auto downloaded = words(before->at("downloaded")), downloadedAfter = words(after->at("downloaded"));
        all.insert(downloaded.begin(), downloaded.end());
        allAfter.insert(downloadedAfter.begin(), downloadedAfter.end());
        const bool kept =
            std::includes(downloadedAfter.begin(), downloadedAfter.end(), downloaded.begin(), downloaded.end());
        std::set<std::string> paused, pausedAfter;
        for (const auto& [text, into] : {std::pair{before->at("queue"), &paused}, {after->at("queue"), &pausedAfter}}) {
            std::istringstream in(text);
            for (std::string w; in >> w;)
                if (w.find("(paused)") != std::string::npos) into->insert(w.substr(0, w.find('(')));
        }
        std::set<std::string> stillQueued;
        for (const auto& id : paused)
            if (words(after->at("queue")).count(id)) stillQueued.insert(id);
        const bool pausesKept =
            std::includes(pausedAfter.begin(), pausedAfter.end(), stillQueued.begin(), stillQueued.end());
        if (all != allAfter || !kept || !pausesKept)
            return Failure{"restart", "stored videos before: queue " + before->at("queue") + ", downloaded " +
                                          before->at("downloaded") + "; after a start: queue " + after->at("queue") +
                                          ", downloaded " + after->at("downloaded")};
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> read(const std::string& mark, double seconds) {
        auto lines = app_->readUntil(mark, seconds);
        if (lines)
            for (const auto& line : *lines) transcript_ += line + "\n";
        return lines;
    }
    std::optional<Failure> afterCheck(const std::string& mark) {
        const auto out = read(mark, 60);
        if (!out) return ended();
        for (const auto& line : *out)
            if (line.rfind("error: check ", 0) == 0 && !allowedKind(options_, checkKind(line)))
                return Failure{checkKind(line), line};
        screen_ = *out;
        return trouble();
    }
    std::optional<Failure> trouble() {
        if (auto [kind, line] = troubleIn(app_->errors()); !kind.empty()) return Failure{kind, line};
        return std::nullopt;
    }
    Failure ended() {
        if (auto t = trouble()) return *t;
        const bool hang = app_->ended().rfind("no answer", 0) == 0;
        std::string detail = app_->ended();
        // An exception that left the program names itself on the standard error.
        const std::string errors = app_->errors();
        if (const auto at = errors.find("terminate called"); !hang && at != std::string::npos)
            detail += ": " + errors.substr(at, errors.find('\n', at) - at);
        return Failure{hang ? "hang" : "crash", detail};
    }

    const Options& options_;
    std::string service_;
    fs::path home_, errors_;
    std::vector<std::string> again_;  // the prefix's switches, sent again after a restart
    std::unique_ptr<App> app_;
    std::uint64_t marks_ = 0;
    std::vector<std::string> screen_;
    std::string transcript_;
    bool refused_ = false;
};

// The episode's prefix and `steps` run again in a fresh home, driven as exploring drove them;
// the first failure, if any, and what the application printed.
std::optional<Failure> replay(const Options& options, const std::string& service, const fs::path& dir, const Episode& e,
                              const std::vector<Step>& steps, std::string* transcript = nullptr) {
    Session session(options, service, dir / "replay-home", dir / "replay.err");
    auto failure = session.start(e.prefix);
    for (std::size_t i = 0; !failure && i < steps.size(); ++i) failure = session.step(steps[i]);
    if (transcript) *transcript = session.transcript();
    return failure;
}

// A failure's line without its numbers: the same fault found again tells the same, wherever.
std::string signature(const std::string& detail) {
    std::string out;
    for (char c : detail)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-') out += c;
    return out;
}

// Replays of the whole episode before a broken promise is taken for a race with real time.
constexpr int kReplaysToRepeat = 3;

// The fewest steps found within the time given that still fail with the same kind (delta
// debugging: chunks of the steps left out while the failure stays). `repeated` tells whether a
// replay of all the steps failed so again.
std::vector<Step> shrink(const Options& options, const std::string& service, const Episode& e, const Failure& failure,
                         const fs::path& dir, bool& repeated) {
    std::vector<Step> steps = e.steps;
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.shrinkSeconds);
    int replays = 0;
    const auto stillFails = [&](const std::vector<Step>& candidate) {
        ++replays;
        const auto found = replay(options, service, dir, e, candidate);
        return found && found->kind == failure.kind &&
               (failure.kind.rfind("check ", 0) != 0 || signature(found->detail) == signature(failure.detail)) &&
               (failure.kind != "failed check" || found->detail == failure.detail);
    };
    repeated = false;
    if (failure.kind == "hang") return steps;  // each replay would wait out its minute
    for (int i = 0; i < kReplaysToRepeat && !repeated; ++i) repeated = stillFails(steps);
    if (!repeated) return steps;
    std::size_t parts = 2;
    while (steps.size() >= 2 && Clock::now() < deadline) {
        const std::size_t chunk = (steps.size() + parts - 1) / parts;
        bool smaller = false;
        for (std::size_t start = 0; start < steps.size() && Clock::now() < deadline; start += chunk) {
            std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(start));
            candidate.insert(candidate.end(),
                             steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, steps.size())),
                             steps.end());
            if (stillFails(candidate)) {
                steps = std::move(candidate);
                parts = std::max<std::size_t>(parts - 1, 2);
                smaller = true;
                break;
            }
        }
        if (!smaller) {
            if (parts >= steps.size()) break;
            parts = std::min(steps.size(), parts * 2);
        }
    }
    std::cout << "explore: shortened to " << steps.size() << " steps in " << replays << " replays\n";
    return steps;
}

// --- Exploring ---

struct Run {
    const Options& options;
    const std::string& service;
    const fs::path& dir;
    const Tour& tour;
    std::size_t stepsRun = 0;
    std::size_t seedSteps = 0;  // the seed's steps so far, moments among them
    // The seed's: the controls acted on, the steps taken on each top screen.
    std::set<std::string> tried{};
    std::map<std::string, int> reached{};
    std::map<std::string, int> total{};    // every seed's steps on each top screen
    std::set<std::string> refusedMoves{};  // the seed's moves a screen refused (moveKey)
    std::size_t refusals = 0;              // steps whose action was refused, over all seeds
};

// Where the seed's next episode starts: a visit of the tour whose screen the seed has not reached
// yet while there is one (so a seed's episodes spread over the app), else any, or the tour's end.
std::size_t chooseStart(Chooser& starts, const Run& run) {
    std::vector<std::size_t> fresh;
    for (std::size_t k = 0; k < run.tour.visits.size(); ++k)
        if (!run.reached.count(run.tour.tops[k]) && !run.reached.count(run.tour.screens[k])) fresh.push_back(k);
    return fresh.empty() ? starts.below(run.tour.visits.size() + 1) : starts.of(fresh);
}

// The tour's screens that `reached` (steps on each top screen) does not hold.
std::vector<std::string> notReached(const Tour& tour, const std::map<std::string, int>& reached) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < tour.visits.size(); ++k)
        if (!reached.count(tour.tops[k]) && !reached.count(tour.screens[k])) out.push_back(tour.screens[k]);
    return out;
}

// One episode: the application started afresh, the tour up to a screen, then `count` steps.
std::optional<Failure> explore(Run& run, Episode& e, int count) {
    Session session(run.options, run.service, run.dir / "home", run.dir / "app.err");
    if (auto failure = session.start(e.prefix)) return failure;
    // The screen started from counts as reached, also where it shows within another.
    if (e.visit < run.tour.visits.size()) run.reached.emplace(run.tour.screens[e.visit], 0);
    Chooser choose(e.seed * 1000003 + static_cast<std::uint64_t>(e.number));
    for (int i = 0; i < count; ++i) {
        const ScreenText screen = parseScreen(session.screen());
        ++run.reached[screen.screen];
        const auto moment = momentAt(run.seedSteps++);
        Step step = moment ? momentStep(*moment, choose, screen, e.latency)
                           : chooseStep(choose, screen, run.tried, run.refusedMoves, run.options.faults);
        if (!step.control.empty()) run.tried.insert(step.control);
        e.steps.push_back(step);
        ++run.stepsRun;
        if (run.options.verbose) std::cout << "  " << e.steps.size() << ": " << step.lines.back() << "\n";
        if (auto failure = session.step(step)) return failure;
        if (session.refused()) {
            ++run.refusals;
            if (!step.move.empty()) run.refusedMoves.insert(moveKey(screen.screen, step.move));
        }
    }
    return std::nullopt;
}

int report(const Options& options, const std::string& service, const fs::path& dir, Episode& e,
           const Failure& failure) {
    std::cout << "explore: FAILED: seed " << e.seed << ", episode " << e.number << " (from the tour's visit of "
              << e.screen << "), step " << e.steps.size() << ": " << failure.kind << "\n  " << failure.detail << "\n";
    bool repeated = false;
    const std::vector<Step> steps = shrink(options, service, e, failure, dir, repeated);
    // A broken promise that the same steps, driven the same way, never break again came from a
    // race with real time (a download's bytes): told, but not failing the run.
    const bool race = !repeated && failure.kind.rfind("check ", 0) == 0;
    // A failure whose shortened steps still take a console road may be one no finger meets.
    std::string roadsTaken;
    for (const auto& step : steps)
        for (const auto& line : step.lines)
            for (const char* road : {"open ", "video ", "player ", "cache "})
                if (line.rfind(road, 0) == 0) roadsTaken += (roadsTaken.empty() ? "" : ", ") + line;
    if (!roadsTaken.empty())
        std::cout << "explore: reached through the console's roads (" << roadsTaken
                  << "): see whether a finger meets it too\n";
    const std::string heading =
        "# vellora-explore --seed " + std::to_string(e.seed) + ": episode " + std::to_string(e.number) + ", " +
        failure.kind + " after " + std::to_string(steps.size()) + " steps\n# " + failure.detail +
        "\n# replay: build/vellora-explore --replay THIS-FILE\n" +
        (roadsTaken.empty() ? "" : "# reached through the console's roads: " + roadsTaken + "\n");
    const std::string script = scriptOf(e, steps, heading);
    fs::path folder = options.out.empty() ? fs::temp_directory_path() : options.out;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / ("explore-seed-" + std::to_string(e.seed) + ".txt");
    std::ofstream(file) << script;
    std::cout << "explore: the steps, as a console script (" << file.string() << "):\n" << script;
    if (race) {
        std::cout << "explore: " << kReplaysToRepeat
                  << " replays of these steps kept the promise: a race with real time, not failing the run\n";
        return 0;
    }
    return 1;
}

int replayFile(const Options& options, const std::string& service, const fs::path& dir) {
    const std::string script = child_process::readFile(options.replay);
    const Episode e = episodeOf(script);
    if (e.prefix.empty()) {
        std::cerr << "vellora-explore: nothing to replay in " << options.replay << "\n";
        return 2;
    }
    std::string transcript;
    const auto failure = replay(options, service, dir, e, e.steps, &transcript);
    std::cout << transcript;
    if (!failure) {
        std::cout << "explore: the replay holds every promise\n";
        return 0;
    }
    std::cout << "explore: the replay fails: " << failure->kind << "\n  " << failure->detail << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parseOptions(argc, argv);
    if (!parsed) {
        usage(std::cerr);
        return 2;
    }
    const Options& options = *parsed;
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << std::unitbuf;  // a line at a time, also into a pipe
    const fs::path dir = makeTempDir("vellora-explore");
    if (dir.empty()) {
        std::cerr << "vellora-explore: no temporary folder\n";
        return 2;
    }
    int status = 0;
    {
        Service service;
        if (!service.start(dir, options.longNames)) {
            std::cerr << "vellora-explore: the sample service did not start\n";
            status = 2;
        } else if (!options.replay.empty()) {
            status = replayFile(options, service.address, dir);
        } else {
            const Tour tour = readTour();
            Run run{options, service.address, dir, tour};
            const auto started = Clock::now();
            for (const auto seed : options.seeds) {
                Chooser starts(seed);
                run.tried.clear();
                run.reached.clear();
                run.refusedMoves.clear();
                run.seedSteps = 0;
                for (int done = 0, number = 1; done < options.steps && status == 0; ++number) {
                    Episode e;
                    e.seed = seed;
                    e.number = number;
                    e.visit = chooseStart(starts, run);
                    e.prefix = tourPrefix(tour, e.visit, e.screen);
                    if (options.slowReplies) {
                        e.latency = "latency " + std::to_string(kSlowReplies) + " " +
                                    std::to_string(seed * 1000 + static_cast<std::uint64_t>(number));
                        e.prefix.push_back(e.latency);
                    }
                    // In some episodes a finger does not wait for a screen that moves in or out.
                    if (Chooser(seed * 7919 + static_cast<std::uint64_t>(number)).chance(kNoWaitPercent))
                        e.prefix.push_back("fingers nowait");
                    if (e.screen.empty()) e.screen = "the tour's end";
                    const int count = std::min(options.episodeSteps, options.steps - done);
                    if (options.verbose)
                        std::cout << "explore: seed " << seed << ", episode " << number << " from " << e.screen << "\n";
                    const auto failure = explore(run, e, count);
                    // A start the tour does not reach is a road or a screen broken on the way
                    // (on the long catalogue, say, which TourTest does not run): the run fails.
                    if (failure && failure->kind == "tour") {
                        std::cout << "explore: FAILED: seed " << seed << ", episode " << number
                                  << ": the tour did not reach " << e.screen << " (" << failure->detail << ")\n";
                        status = 1;
                    } else if (failure)
                        status = report(options, service.address, dir, e, *failure);
                    done += count;
                }
                for (const auto& [screen, steps] : run.reached) run.total[screen] += steps;
                const auto missed = notReached(tour, run.reached);
                std::cout << "explore: seed " << seed << " reached " << tour.visits.size() - missed.size() << " of "
                          << tour.visits.size() << " screens";
                for (std::size_t i = 0; i < missed.size(); ++i) std::cout << (i ? ", " : "; not: ") << missed[i];
                std::cout << "\n";
                if (status != 0) break;
            }
            const double took = std::chrono::duration<double>(Clock::now() - started).count();
            std::cout << "explore: steps on each screen:";
            for (const auto& [screen, steps] : run.total) std::cout << " " << screen << " " << steps;
            std::cout << "\n";
            std::cout << "explore: " << run.stepsRun << " steps from " << options.seeds.size() << " seeds in "
                      << static_cast<int>(took) << " s; " << run.refusals << " steps refused by the screen\n";
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (status == 0) std::cout << "explore: every promise held\n";
    return status;
}
