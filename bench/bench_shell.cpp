// Start-up on the virtual clock: AppDelegate's launch sequence to the loading screen, and on to
// the root screen installed at +3.0 s (the launch request built and handed to the HTTP client,
// the hand-over, the three tabs, the home page's load and its own request). The clock is
// virtual, so only the application's own work is timed, not its 3.0 s of waiting; replies are
// drained with the timer paused. "fresh": a new device (defaults, download folder, tutorial);
// "returning": the same device launched again.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ServiceConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/harness/FakeService.h"

namespace {

namespace fs = std::filesystem;
using foundation::RunLoop;

struct Environment {
    Environment() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        service.setReply("/system/app_launch.aspx", {200, "text/html", R"({"data":{"open_ad":true}})"});
        service.setReply(
            "/video/get_home_category_list.aspx",
            {200, "text/html", R"({"data":{"category_list":[{"category_id":"g7","category_name":"七年级化学"}]}})"});
    }
    ~Environment() {
        foundation::ProcessState::resetAll();
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    // A clean process state; `freshDevice` also empties the sandbox.
    void reset(bool freshDevice) {
        foundation::ProcessState::resetAll();
        if (freshDevice) {
            std::error_code ec;
            fs::remove_all(home, ec);
        }
        foundation::Sandbox::setHome(home);
        RunLoop::main().resetVirtual();
        net::ServiceConfig::setBaseAddress(service.baseAddress());
        foundation::setLogSink([](const std::string&) {});
    }
    // Lets every reply arrive and every timer run.
    static void drain() {
        for (int i = 0; i < 3; ++i) {
            RunLoop::main().advance(10);
            RunLoop::main().runUntil([] { return ZRBaseNetAPIManager::sharedManager().requestsInFlight() == 0; });
        }
    }

    fs::path home;
    testsupport::FakeService service;
};

void launchBench(benchmark::State& state, bool toRoot, bool freshDevice) {
    Environment env;
    if (!freshDevice) {  // the device has run once
        env.reset(true);
        ui::Application::shared().launch(std::make_shared<AppDelegate>());
        RunLoop::main().advance(3.0);
        Environment::drain();
    }
    for (auto _ : state) {
        state.PauseTiming();
        env.reset(freshDevice);
        state.ResumeTiming();

        auto delegate = std::make_shared<AppDelegate>();
        ui::Application::shared().launch(delegate);
        RunLoop::main().runUntilIdle();
        if (toRoot) {
            RunLoop::main().advance(3.0);
            if (!dynamic_cast<::ViewController*>(delegate->window()->rootViewController())) {
                state.SkipWithError("the root screen was not installed");
                break;
            }
        }

        state.PauseTiming();
        Environment::drain();
        state.ResumeTiming();
    }
}

void BM_LaunchToLoadingScreen_fresh(benchmark::State& state) { launchBench(state, false, true); }
void BM_LaunchToRootScreen_fresh(benchmark::State& state) { launchBench(state, true, true); }
void BM_LaunchToRootScreen_returning(benchmark::State& state) { launchBench(state, true, false); }

BENCHMARK(BM_LaunchToLoadingScreen_fresh)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LaunchToRootScreen_fresh)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LaunchToRootScreen_returning)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
