// A second of playback as the app plays it: the landscape player with its chrome (faded out, as
// while a student watches) over a downloaded sample, presented in a key window, playing on the real
// run loop (the periodic update, the layout and display passes, the loop's own turns and sleeps),
// against a bare loop in a process of its own that wakes at the same rate and formats the same two
// clock texts: what a second of playback needs of a process at least (the picture is the
// platform's). Each iteration runs one second of each (the player's: its loop's ten wakes for its
// updates), each going first in turn; the CPU of every thread of each process is counted.
// Counters: app_cpu_ms and bare_cpu_ms per second (medians), ratio = app / bare, the range of the
// per-pair ratios, and app_sleeps_per_s, the run loop's sleeps per second of playback;
// bare_here_cpu_ms is the bare loop run in the player's own process after each pair (what the
// process's size and threads alone cost a wake).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ClockText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ZRKeys.h"
#include "tests/harness/MediaFiles.h"
#include "video/VePlayerViewController.h"

namespace {

namespace fs = std::filesystem;
using foundation::RunLoop;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct PlayerOnTheRealLoop {
    PlayerOnTheRealLoop() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        foundation::setLogSink([](const std::string&) {});
        RunLoop::main().resetVirtual();
        RunLoop::main().useRealClock();
        const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
        fs::create_directories(folder);
        fs::copy_file(testsupport::sampleVideoPath(), folder / "b1.mov");
        DownVideoModel video;
        video.videoId = "b1";
        video.videoTitle = "bench";
        window = std::make_shared<ui::Window>();
        presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::vector<DownVideoModel>{video}, 0, true,
                                                                           true);
        presenter->presentViewController(player, false);
        RunLoop::main().runUntil([&] { return player->player()->currentItem()->isProbeFinished(); }, 10.0);
        // A second of playback is the loop's ten wakes for the player's updates, as the bare loop
        // wakes ten times: it stops in the turn of the tenth wake's update. (The update that fell
        // due while the other loops ran comes first, with no wake of its own: the player does not
        // make up the beats it missed.) Paused first, so that both observers keep one beat.
        auto& engine = *player->player();
        engine.pause();
        // Watched as a student watches: the panels faded out (as they are 6 s after a touch), by a
        // tap over the video.
        ui::tap(player->view());
        beat = engine.addPeriodicTimeObserverForInterval(media::Time{3, 30}, [this](media::Time) {
            if (RunLoop::main().sleepCount() - sleepsAtStart >= 10) RunLoop::main().stop();
        });
    }
    ~PlayerOnTheRealLoop() {
        // Closed by its back arrow; faded-out panels are shown first by a tap over the video.
        player->player()->removeTimeObserver(beat);
        if (player->panels().hidden()) ui::tap(player->view());
        ui::tap(*player->panels().titleView()->subviews().front());
        RunLoop::main().resetVirtual();
        player.reset();
        presenter.reset();
        window.reset();
        ui::Application::resetShared();
        foundation::NotificationCenter::defaultCenter().removeAll();
        foundation::setLogSink({});
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    // One second of playback on the real loop; back to the start before the sample's end.
    void playOneSecond() {
        auto& engine = *player->player();
        if (engine.currentTime().seconds() > 6.5) engine.seekToTime(media::Time::zero());
        sleepsAtStart = RunLoop::main().sleepCount();
        engine.play();
        RunLoop::main().run();
    }
    fs::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<VePlayerViewController> player;
    media::Player::ObserverToken beat = 0;
    std::uint64_t sleepsAtStart = 0;
};

// The least a second of playback asks of a process: a loop that wakes at the player's update
// rate (every 3/30 s, the periodic time observer's interval) and formats the same two clock
// texts, the position and the length.
struct BarePoll {
    static constexpr std::chrono::microseconds kInterval{100000};
    // Answers the characters formatted, so that nothing is left out.
    std::size_t pollOneSecond() {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(1);
        std::size_t chars = 0;
        for (auto next = Clock::now() + kInterval; next <= end; next += kInterval) {
            std::this_thread::sleep_until(next);
            position = position > 6.5 ? 0 : position + 0.1;
            const std::string current = foundation::clockText(position);
            const std::string total = foundation::clockText(kLength);
            chars += current.size() + total.size();
        }
        return chars;
    }
    static constexpr double kLength = 8.0;
    double position = 0;
};

constexpr const char* kBareLoopVariable = "VELLORA_BENCH_BARE_LOOP";

// The bare loop's process: this program started again with kBareLoopVariable set. For each byte
// read from its input it runs one second of the loop and writes a line with the CPU that second
// took and the characters formatted; it ends at the end of its input.
int runBareLoopProcess() {
    BarePoll bare;
    char go;
    while (::read(0, &go, 1) == 1) {
        const double t0 = processCpuMs();
        const std::size_t chars = bare.pollOneSecond();
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%.4f %zu\n", processCpuMs() - t0, chars);
        if (n <= 0 || ::write(1, line, static_cast<std::size_t>(n)) != n) return 1;
    }
    return 0;
}

// Runs before the benchmarks (and before most of what the app's libraries make at start-up).
[[maybe_unused]] const bool kBareLoopProcess = [] {
    if (std::getenv(kBareLoopVariable)) std::_Exit(runBareLoopProcess());
    return false;
}();

// The bare loop in its own process, one second at a time.
class BareLoopProcess {
public:
    BareLoopProcess() {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kBareLoopVariable) + "=1");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char name[] = "bench_player";
        char* argv[] = {name, nullptr};
        if (posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
    }
    ~BareLoopProcess() {
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    BareLoopProcess(const BareLoopProcess&) = delete;
    BareLoopProcess& operator=(const BareLoopProcess&) = delete;

    // The CPU milliseconds of one second of the loop; negative when the process did not answer.
    double oneSecond(std::size_t& chars) {
        if (pid_ <= 0 || ::write(toChild_, "g", 1) != 1) return -1;
        std::string line;
        char c;
        while (::read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
        double ms = -1;
        std::size_t n = 0;
        if (std::sscanf(line.c_str(), "%lf %zu", &ms, &n) != 2) return -1;
        chars += n;
        return ms;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

void BM_PlaybackOnTheRealLoopVsBareLoop(benchmark::State& state) {
    BareLoopProcess bare;  // started before the player's threads
    PlayerOnTheRealLoop env;
    if (env.player->panels().remainingTimeLabel()->text() != "/00:08")
        return state.SkipWithError("the sample was not probed");
    std::vector<double> app, poll, pollHere;
    BarePoll here;  // the same loop run in this process, beside the player
    std::size_t chars = 0;
    const std::uint64_t sleepsBefore = RunLoop::main().sleepCount();
    for (auto _ : state) {
        const bool appFirst = app.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == appFirst) {
                const double t0 = processCpuMs();
                env.playOneSecond();
                app.push_back(processCpuMs() - t0);
            } else {
                const double ms = bare.oneSecond(chars);
                if (ms < 0) return state.SkipWithError("the bare loop's process did not answer");
                poll.push_back(ms);
            }
        }
        const double t0 = processCpuMs();
        benchmark::DoNotOptimize(here.pollOneSecond());
        pollHere.push_back(processCpuMs() - t0);
    }
    const auto sleeps = static_cast<double>(RunLoop::main().sleepCount() - sleepsBefore);
    env.player->player()->pause();
    std::vector<double> ratios;
    for (std::size_t i = 0; i < app.size() && i < poll.size(); ++i) ratios.push_back(app[i] / poll[i]);
    state.counters["app_cpu_ms"] = median(app);
    state.counters["bare_cpu_ms"] = median(poll);
    state.counters["bare_here_cpu_ms"] = median(pollHere);
    state.counters["bare_chars"] = static_cast<double>(chars);
    state.counters["app_sleeps_per_s"] = app.empty() ? 0 : sleeps / static_cast<double>(app.size());
    state.counters["ratio"] = median(app) / median(poll);
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_PlaybackOnTheRealLoopVsBareLoop)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
