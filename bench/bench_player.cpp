// A second of playback as the app plays it: the landscape player with its chrome over a downloaded
// sample, presented in a key window, playing on the real run loop (the periodic update, the
// layout and display passes, the loop's own turns and sleeps), against a bare loop that wakes at
// the same rate and formats the same two clock texts: what a second of playback needs of this
// process at least (the picture is the platform's). Each iteration runs one second of each, each
// going first in turn; the CPU of every thread of the process is counted. Counters: app_cpu_ms
// and poll_cpu_ms per second (medians), ratio = app / poll, and the range of the per-pair ratios.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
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
    }
    ~PlayerOnTheRealLoop() {
        // Closed by its back arrow; faded-out panels are shown first by a tap over the video.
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
        engine.play();
        RunLoop::main().schedule(1.0, [] { RunLoop::main().stop(); });
        RunLoop::main().run();
    }
    fs::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<VePlayerViewController> player;
};

// The least a second of playback asks of this process: a loop that wakes at the player's update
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

void BM_PlaybackOnTheRealLoopVsBarePolling(benchmark::State& state) {
    PlayerOnTheRealLoop env;
    BarePoll bare;
    if (env.player->panels().remainingTimeLabel()->text() != "/00:08")
        return state.SkipWithError("the sample was not probed");
    std::vector<double> app, poll;
    std::size_t chars = 0;
    for (auto _ : state) {
        const bool appFirst = app.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const double t0 = processCpuMs();
            if ((k == 0) == appFirst) {
                env.playOneSecond();
                app.push_back(processCpuMs() - t0);
            } else {
                chars += bare.pollOneSecond();
                poll.push_back(processCpuMs() - t0);
            }
        }
    }
    env.player->player()->pause();
    std::vector<double> ratios;
    for (std::size_t i = 0; i < app.size() && i < poll.size(); ++i) ratios.push_back(app[i] / poll[i]);
    state.counters["app_cpu_ms"] = median(app);
    state.counters["poll_cpu_ms"] = median(poll);
    state.counters["poll_chars"] = static_cast<double>(chars);
    state.counters["ratio"] = median(app) / median(poll);
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_PlaybackOnTheRealLoopVsBarePolling)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
