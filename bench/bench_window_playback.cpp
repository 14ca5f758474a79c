// A 720p lesson with sound played in the application's window beside ffplay playing the same
// file, at the same time, on one Xvfb of the benchmark's own, each with SDL's disk driver as
// its sound device (a file of its own). For each: the CPU of every thread of its process per
// second of playback, the frames it dropped, and its position against the wall clock (how far
// the position fell behind the time since its first frame). The lesson is made with ffmpeg:
// 60 s long, or VELLORA_BENCH_LESSON_SECONDS (600 for ten minutes). Counters: cpu_ms_per_s,
// ffplay_cpu_ms_per_s, ratio (the first over the second), dropped, ffplay_dropped, behind_s and
// ffplay_behind_s (at the end), most_behind_s and ffplay_most_behind_s; a line every tenth of the
// lesson on stderr.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchProcess.h"
#include "tests/harness/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using child_process::readFile;
using child_process::spawn;

// How often both players are looked at.
constexpr double kLookSeconds = 0.5;

using benchprocess::buildDir;
fs::path sourceDir() { return VELLORA_SOURCE_DIR; }

double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

using benchprocess::cpuNanoseconds;
using benchprocess::stop;

struct Children {
    pid_t xvfb = -1, service = -1, app = -1, ffplay = -1;
    ~Children() {
        stop(ffplay);
        stop(app);
        stop(service);
        stop(xvfb);
    }
};

// What a player said at a look.
struct Look {
    double position = 0;
    long dropped = 0;
};

// One player's playback: from its first look with a position on.
struct Playback {
    explicit Playback(std::string n) : name(std::move(n)) {}
    std::string name;
    std::optional<Clock::time_point> firstAt;
    double firstPosition = 0, lastPosition = 0;
    std::uint64_t firstCpu = 0, lastCpu = 0;
    double lastWall = 0;  // seconds from the first look to the last
    long dropped = 0;
    double mostBehind = 0;
    bool ended = false;

    void note(const Look& look, std::uint64_t cpu) {
        if (ended) return;
        if (!firstAt) {
            firstAt = Clock::now();
            firstPosition = look.position;
            firstCpu = cpu;
        }
        lastWall = since(*firstAt);
        lastPosition = look.position;
        lastCpu = cpu;
        dropped = look.dropped;
        mostBehind = std::max(mostBehind, behind());
    }
    double behind() const { return lastWall - (lastPosition - firstPosition); }
    double cpuMsPerSecond() const {
        return lastWall > 0 ? static_cast<double>(lastCpu - firstCpu) / 1e6 / lastWall : 0;
    }
    void print() const {
        std::fprintf(stderr, "  %-7s at %7.2f s of %7.2f s played: %6.2f s behind, %ld dropped, %.0f ms CPU a second\n",
                     name.c_str(), lastPosition, lastWall, behind(), dropped, cpuMsPerSecond());
    }
};

bool say(int writer, const std::string& lines) {
    return ::write(writer, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
}

// What the application printed after `from` up to the line `line`, once it has; empty when it
// never does.
std::string awaitLine(const fs::path& out, std::size_t from, const std::string& line) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        const std::string text = readFile(out);
        if (const auto at = text.find(line + "\n", from); at != std::string::npos) return text.substr(from, at - from);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

// The application's answer to `frames`; none before its first frame or without a player.
std::optional<Look> askApp(int writer, const fs::path& out, int mark) {
    const std::size_t from = readFile(out).size();
    if (!say(writer, "frames\necho look " + std::to_string(mark) + "\n")) return std::nullopt;
    const std::string answer = awaitLine(out, from, "look " + std::to_string(mark));
    static const std::regex counts("frames: ([0-9]+) presented, ([0-9]+) dropped at ([-0-9.]+) s");
    std::smatch match;
    if (!std::regex_search(answer, match, counts) || std::stol(match[1].str()) == 0) return std::nullopt;
    return Look{std::stod(match[3].str()), std::stol(match[2].str())};
}

// ffplay's last status line (`  12.34 A-V:  0.001 fd=   0 aq= ...`), once its clock runs.
std::optional<Look> askFfplay(const fs::path& errors) {
    const std::string text = readFile(errors);
    static const std::regex status("([-0-9.]+) [AMV]-[AV]: *[-0-9.na]+ fd= *([0-9]+)");
    std::optional<Look> last;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), status); it != std::sregex_iterator(); ++it)
        last = Look{std::stod((*it)[1].str()), std::stol((*it)[2].str())};
    return last;
}

void BM_WindowPlaybackBesideFfplay(benchmark::State& state) {
    double seconds = 60;
    if (const char* given = std::getenv("VELLORA_BENCH_LESSON_SECONDS"); given && *given)
        seconds = std::max(5.0, std::atof(given));
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-playback-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    struct Removed {
        fs::path dir;
        ~Removed() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } removed{dir};
    // The lesson, the file every lesson of the sample service plays.
    const fs::path service = dir / "service", lesson = dir / "lesson.mp4";
    fs::copy(sourceDir() / "resources" / "sample-service", service, fs::copy_options::recursive);
    {
        const fs::path reply = service / "video" / "play_video.aspx.json";
        std::string text = readFile(reply);
        const std::string address = "{{service}}/media/sample.mov";
        const auto at = text.find(address);
        if (at == std::string::npos) return state.SkipWithError("no lesson address in the sample service");
        std::ofstream(reply) << text.replace(at, address.size(), "file://" + lesson.string());
    }
    const std::string make =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=s=1280x720:r=25:d=" +
        std::to_string(seconds) +
        " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds) +
        " -c:v libx264 -preset veryfast -crf 23 -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k -movflags +faststart -f mp4 "
        "-y \"" +
        lesson.string() + "\"";
    if (std::system(make.c_str()) != 0) return state.SkipWithError("ffmpeg could not make the lesson");
    for (auto _ : state) {
        Children children;
        std::string display;
        children.xvfb = child_process::startXvfb(dir / "xvfb.log", display);
        if (children.xvfb < 0) return state.SkipWithError("Xvfb did not start");
        children.service =
            spawn({(buildDir() / "vellora-sample-service").string(), service.string()}, {}, dir / "service.out");
        const std::string address = child_process::awaitListening(dir / "service.out");
        if (address.empty()) return state.SkipWithError("the sample service did not start");

        const fs::path commands = dir / "commands", out = dir / "app.out", ffplayErrors = dir / "ffplay.err";
        fs::remove(commands);
        if (mkfifo(commands.c_str(), 0600) != 0) return state.SkipWithError("no pipe");
        const int writer = ::open(commands.c_str(), O_RDWR);
        fs::create_directories(dir / "home");
        children.app =
            spawn({(buildDir() / "vellora").string(), "--window"},
                  {"DISPLAY=" + display, "VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string(),
                   "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "app-sound.raw").string()},
                  out, commands, dir / "app.err");
        // The player opens over the first screen once it shows.
        int mark = 0;
        bool first = false;
        for (const auto until = Clock::now() + std::chrono::seconds(60); !first && Clock::now() < until;) {
            const std::size_t from = readFile(out).size();
            if (!say(writer, "screen\necho look " + std::to_string(++mark) + "\n"))
                return state.SkipWithError("the console took no command");
            first = awaitLine(out, from, "look " + std::to_string(mark)).find("screen: TutorialViewController") !=
                    std::string::npos;
            if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (!first || !say(writer, "player u101\n"))
            return state.SkipWithError(("no first screen: " + readFile(dir / "app.err")).c_str());

        Playback app("vellora"), ffplay("ffplay");
        double reported = 0;
        const auto deadline = Clock::now() + std::chrono::duration<double>(3 * seconds + 120);
        while (Clock::now() < deadline && !(app.ended && ffplay.ended)) {
            const auto lookAt = Clock::now();
            if (!app.ended) {
                const auto look = askApp(writer, out, ++mark);
                // The lesson over: the unit's next one started, or the player closed.
                if (app.firstAt && (!look || look->position + 1 < app.lastPosition))
                    app.ended = true;
                else if (look)
                    app.note(*look, cpuNanoseconds(children.app));
                // ffplay starts with the application's first frame, on the same file.
                if (app.firstAt && children.ffplay < 0)
                    children.ffplay = spawn(
                        {"/usr/bin/ffplay", "-hide_banner", "-autoexit", "-x", "1136", "-y", "640", lesson.string()},
                        {"DISPLAY=" + display, "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILE=" + (dir / "ffplay-sound.raw").string()},
                        "/dev/null", "/dev/null", ffplayErrors);
                if (app.lastPosition >= seconds - 0.05) app.ended = true;
            }
            if (children.ffplay > 0 && !ffplay.ended) {
                // (A process that has ended keeps only its first thread's count until it is reaped.)
                const auto look = askFfplay(ffplayErrors);
                const std::uint64_t cpu = cpuNanoseconds(children.ffplay);
                if (waitpid(children.ffplay, nullptr, WNOHANG) == children.ffplay) {
                    children.ffplay = -1;
                    ffplay.ended = true;
                } else if (look && !std::isnan(look->position)) {
                    ffplay.note(*look, cpu);
                }
            }
            if (app.firstAt && app.lastWall >= reported) {
                std::fprintf(stderr, "after %.0f s:\n", app.lastWall);
                app.print();
                ffplay.print();
                reported += seconds / 10;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(kLookSeconds) - (Clock::now() - lookAt));
        }
        if (writer >= 0) ::close(writer);
        if (!app.firstAt)
            return state.SkipWithError(("the application played nothing: " + readFile(dir / "app.err")).c_str());
        if (!ffplay.firstAt) return state.SkipWithError(("ffplay played nothing: " + readFile(ffplayErrors)).c_str());
        std::fprintf(stderr, "at the end:\n");
        app.print();
        ffplay.print();
        state.counters["cpu_ms_per_s"] = app.cpuMsPerSecond();
        state.counters["ffplay_cpu_ms_per_s"] = ffplay.cpuMsPerSecond();
        state.counters["ratio"] = ffplay.cpuMsPerSecond() > 0 ? app.cpuMsPerSecond() / ffplay.cpuMsPerSecond() : 0;
        state.counters["dropped"] = static_cast<double>(app.dropped);
        state.counters["ffplay_dropped"] = static_cast<double>(ffplay.dropped);
        state.counters["behind_s"] = app.behind();
        state.counters["ffplay_behind_s"] = ffplay.behind();
        state.counters["most_behind_s"] = app.mostBehind;
        state.counters["ffplay_most_behind_s"] = ffplay.mostBehind;
    }
}

BENCHMARK(BM_WindowPlaybackBesideFfplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
