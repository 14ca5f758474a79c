// One periodic time update of the player with its chrome (slider, the two clock texts, the
// centre overlay's coloured text, the AirPlay test, the buffered bar) while the sample video
// plays on the virtual clock, run-loop dispatch included, against formatting the two clock texts
// alone with gmtime_r and strftime. The ratio of the two is the cost of the chrome around the
// texts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "shell/ZRKeys.h"
#include "tests/support/MediaFiles.h"
#include "video/VePlayerViewController.h"

namespace {

namespace fs = std::filesystem;
using foundation::RunLoop;

struct PlayerOnSample {
    PlayerOnSample() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        foundation::setLogSink([](const std::string&) {});
        RunLoop::main().resetVirtual();
        const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
        fs::create_directories(folder);
        fs::copy_file(testsupport::sampleVideoPath(), folder / "b1.mov");
        DownVideoModel video;
        video.videoId = "b1";
        video.videoTitle = "bench";
        player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::vector<DownVideoModel>{video}, 0, true, true);
        player->loadViewIfNeeded();
        RunLoop::main().runUntil([&] { return player->player->currentItem()->isProbeFinished(); }, 10.0);
        player->player->pause();
    }
    ~PlayerOnSample() {
        player->backAction();
        RunLoop::main().advance(10.0);
        player.reset();
        ui::Application::resetShared();
        foundation::NotificationCenter::defaultCenter().removeAll();
        foundation::setLogSink({});
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path home;
    std::shared_ptr<VePlayerViewController> player;
};

void BM_PlayerTickWithChrome(benchmark::State& state) {
    PlayerOnSample env;
    auto& engine = *env.player->player;
    engine.play();
    RunLoop::main().runUntilIdle();
    int ticks = 0;
    for (auto _ : state) {
        RunLoop::main().advance(VePlayerViewController::kTimeUpdateInterval);  // one periodic update
        if (++ticks == 70) {  // back to the start before the sample's end
            ticks = 0;
            engine.seekToTime(media::Time::zero());
        }
    }
    benchmark::DoNotOptimize(env.player->panels.currentTimeLabel->text());
    if (env.player->panels.remainingTimeLabel->text() != "/00:08") state.SkipWithError("the sample was not probed");
}
BENCHMARK(BM_PlayerTickWithChrome);

void BM_TwoClockTextsWithStrftime(benchmark::State& state) {
    std::int64_t tenths = 0;
    for (auto _ : state) {
        char current[16];
        char total[16];
        const std::time_t t = static_cast<std::time_t>(tenths / 10);
        const std::time_t length = 8;
        std::tm parts{};
        gmtime_r(&t, &parts);
        std::strftime(current, sizeof current, t >= 3600 ? "%H:%M:%S" : "%M:%S", &parts);
        gmtime_r(&length, &parts);
        std::strftime(total, sizeof total, length >= 3600 ? "%H:%M:%S" : "%M:%S", &parts);
        benchmark::DoNotOptimize(current);
        benchmark::DoNotOptimize(total);
        tenths = (tenths + 7) % 80;
    }
}
BENCHMARK(BM_TwoClockTextsWithStrftime);

}  // namespace
