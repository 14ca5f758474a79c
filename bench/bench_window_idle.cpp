// The application in its window with nothing to do: CPU per second of the whole process (every
// thread, as the kernel counts their time on a processor) while a page stays on show, on an Xvfb
// of the benchmark's own. The home page turns its banner every few seconds (a picture shown each
// turn); 我的 shows nothing that changes, though the home page's banner keeps turning behind it.
// VELLORA_BENCH_BASELINE may name another binary (an older build), measured in the same run, the
// two side by side over the same spans. Counters: cpu_ms_per_s (median of the spans), baseline_cpu_ms_per_s, ratio.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchProcess.h"
#include "tests/harness/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using child_process::readFile;
using child_process::spawn;

// Each measured span: two turns of the banner.
constexpr double kSpanSeconds = 8;
// The application settles (replies, pictures loaded and stored) before the first span.
constexpr double kSettleSeconds = 6;

fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path sourceDir() { return VELLORA_SOURCE_DIR; }

using benchprocess::cpuNanoseconds;
using benchprocess::median;
using benchprocess::stop;

struct Children {
    pid_t xvfb = -1, service = -1;
    std::vector<pid_t> apps;
    ~Children() {
        for (pid_t& app : apps) stop(app);
        stop(service);
        stop(xvfb);
    }
};

// The application in a window on `display` past the tutorial, then `then` typed; its id once it
// has printed `ready`, else -1.
pid_t startApp(const fs::path& app, const fs::path& dir, const std::string& name, const std::string& display,
               const std::string& service, const std::string& then) {
    const fs::path home = dir / ("home-" + name);
    fs::create_directories(home);
    const fs::path commands = dir / ("commands-" + name), out = dir / ("out-" + name);
    std::ofstream(commands) << "wait 4\ndrag -400 0\nwait 1\n" << then << "\nwait 1\necho ready\n";
    const pid_t pid =
        spawn({app.string(), "--window"},
              {"DISPLAY=" + display, "VELLORA_SERVICE=" + service, "VELLORA_HOME=" + home.string()}, out, commands);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (pid > 0 && Clock::now() < deadline) {
        if (readFile(out).find("ready\n") != std::string::npos) return pid;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

void measureIdle(benchmark::State& state, const std::string& then) {
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    {
        Children children;
        std::string display;
        children.xvfb = child_process::startXvfb(dir / "xvfb.log", display);
        if (children.xvfb < 0) return state.SkipWithError("Xvfb did not start");
        children.service = spawn(
            {(buildDir() / "vellora-sample-service").string(), (sourceDir() / "resources" / "sample-service").string()},
            {}, dir / "service.out");
        const std::string address = child_process::awaitListening(dir / "service.out");
        if (address.empty()) return state.SkipWithError("the sample service did not start");

        struct Series {
            std::string prefix;
            fs::path app;
            pid_t pid = -1;
            std::vector<double> msPerSecond = {};
        };
        std::vector<Series> series{{"", buildDir() / "vellora"}};
        if (const char* base = std::getenv("VELLORA_BENCH_BASELINE"); base && *base)
            series.push_back({"baseline_", base});
        for (std::size_t k = 0; k < series.size(); ++k) {
            series[k].pid = startApp(series[k].app, dir, std::to_string(k), display, address, then);
            if (series[k].pid < 0) return state.SkipWithError(("no window: " + series[k].app.string()).c_str());
            children.apps.push_back(series[k].pid);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        // The applications run side by side, measured over the same spans.
        for (auto _ : state) {
            std::vector<std::uint64_t> before;
            for (const Series& s : series) before.push_back(cpuNanoseconds(s.pid));
            const auto from = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(kSpanSeconds));
            const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
            for (std::size_t k = 0; k < series.size(); ++k)
                series[k].msPerSecond.push_back(static_cast<double>(cpuNanoseconds(series[k].pid) - before[k]) / 1e6 /
                                                seconds);
        }
        for (const Series& s : series) state.counters[s.prefix + "cpu_ms_per_s"] = median(s.msPerSecond);
        if (series.size() > 1) state.counters["ratio"] = median(series[0].msPerSecond) / median(series[1].msPerSecond);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_IdleWindowHomePage(benchmark::State& state) { measureIdle(state, "screen"); }
void BM_IdleWindowQuietPage(benchmark::State& state) { measureIdle(state, "tap 我的"); }

BENCHMARK(BM_IdleWindowHomePage)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleWindowQuietPage)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
