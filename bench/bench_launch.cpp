// The application's start as a user sees it: `vellora --help` (the process
// alone) and a launch through the loading screen to the root screen against the
// sample service, each a child process measured by the kernel (user plus system
// CPU, peak resident memory). VELLORA_BENCH_BASELINE may name another binary
// (an older build): it is measured in the same run, the two taking turns.
// Counters: help_cpu_ms, help_rss_mib, root_cpu_ms, root_rss_mib (medians), the
// same with baseline_ in front, and ratio = root_cpu_ms / baseline_root_cpu_ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() { return VELLORA_SOURCE_DIR; }

fs::path baselineBinary() {
    const char* app = std::getenv("VELLORA_BENCH_BASELINE");
    return app && *app ? fs::path(app) : fs::path();
}

using benchprocess::buildDir;
using benchprocess::Cost;
using benchprocess::median;
using benchprocess::run;
using child_process::readFile;

// The defaults file of a home whose download queue holds `queued` videos, as the unit picker queues
// them and the student paused them (so that no transfer starts): `{}` for none.
std::string storeWithQueue(int queued) {
    std::string text = "{";
    if (queued > 0) text += "\"readyDownloadModelKey\":[";
    for (int i = 0; i < queued; ++i) {
        const std::string id = std::to_string(100000 + i);
        if (i > 0) text += ',';
        text +=
            "{\"DStatus\":2,\"downloadSize\":0,\"grade_name\":\"九年级\",\"hasDownLoaded\":false,"
            "\"subject_id\":\"3\",\"subject_name\":\"化学\",\"unit_id\":\"u1\",\"unit_name\":\"走进化学世界\","
            "\"videoId\":\"" +
            id + "\",\"videoImage\":\"nil\",\"videoSize\":\"12.5M\",\"videoTitle\":\"第" + id +
            "讲 蜡烛的燃烧与探究\"}";
    }
    if (queued > 0) text += "]";
    return text + "}";
}

// Runs the child to its end, as run() does, and answers also the milliseconds from its start until
// its output first held `shown` (-1 when it never did), looked for every millisecond.
double msUntilShown(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out,
                    const std::string& shown, Cost& cost) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = child_process::spawn(args, env, out);
    if (pid < 0) return -1;
    double shownMs = -1;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (shownMs < 0 && readFile(out).find(shown) != std::string::npos)
            shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ended == pid) break;
        if (ended < 0) return -1;
        usleep(1000);
    }
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cost.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_stime.tv_sec)) * 1e3 +
                 (static_cast<double>(usage.ru_utime.tv_usec) + static_cast<double>(usage.ru_stime.tv_usec)) / 1e3;
    cost.rssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return shownMs;
}

// A launch on a home whose queue holds 10^4 videos against one on a home whose queue is empty,
// taking turns, each on a fresh copy of its home: the wall time until the first screen has answered
// a command (`screen`: its answer seen in the output, before the script's end quits) and the CPU of
// a launch through the loading screen to the root screen. Counters (medians): first_screen_ms, root_cpu_ms and
// root_rss_mib, with queued_ in front for the long queue; first_screen_ratio and root_cpu_ratio (queued ÷ none), each
// with its _min and _max over the rounds; with VELLORA_BENCH_BASELINE the same for the other binary,
// in the same rounds, with baseline_ in front. `taskset -c 2,3` pins it to two cores.
void BM_LaunchWithTenThousandQueuedVideos(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-queued-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    {
        benchprocess::SampleService service(dir, sourceDir());
        if (service.address.empty()) return state.SkipWithError("the sample service did not start");
        const fs::path first = dir / "first.txt";
        const fs::path root = dir / "root.txt";
        std::ofstream(first) << "screen\n";
        std::ofstream(root) << "wait 3.5\nscreen\n";
        const std::string stores[2] = {storeWithQueue(0), storeWithQueue(10000)};
        struct Series {
            std::string prefix;
            fs::path app;
            std::vector<double> firstMs[2] = {}, rootCpu[2] = {}, rootRss[2] = {};
            std::vector<double> firstRatios = {}, cpuRatios = {};
        };
        std::vector<Series> series{{"", buildDir() / "vellora"}};
        if (!baselineBinary().empty()) series.push_back({"baseline_", baselineBinary()});
        std::string failed;
        std::size_t round = 0;
        for (auto _ : state) {
            for (std::size_t turn = 0; turn < 2 * series.size() && failed.empty(); ++turn) {
                const std::size_t at = (turn + round) % (2 * series.size());
                Series& s = series[at / 2];
                const std::size_t queue = at % 2;
                const auto launch = [&](const fs::path& script, const char* shows, double* shownMs) {
                    const fs::path home = dir / "home";
                    std::error_code ec;
                    fs::remove_all(home, ec);
                    fs::create_directories(home / "Library" / "Preferences");
                    std::ofstream(home / "Library" / "Preferences" / "defaults.json") << stores[queue];
                    Cost cost;
                    const double ms =
                        msUntilShown({s.app.string(), "--script", script.string()},
                                     {"VELLORA_SERVICE=" + service.address, "VELLORA_HOME=" + home.string()},
                                     dir / "out", shows, cost);
                    if (shownMs) *shownMs = ms;
                    if (!cost.ok || ms < 0)
                        failed = "the application did not show " + std::string(shows) + ": " + s.app.string();
                    return cost;
                };
                double shownMs = 0;
                launch(first, "screen: LoadingViewController", &shownMs);
                const Cost whole = launch(root, "推荐", nullptr);
                s.firstMs[queue].push_back(shownMs);
                s.rootCpu[queue].push_back(whole.cpuMs);
                s.rootRss[queue].push_back(whole.rssMiB);
            }
            if (!failed.empty()) {
                state.SkipWithError(failed.c_str());
                break;
            }
            for (Series& s : series) {
                s.firstRatios.push_back(s.firstMs[1].back() / s.firstMs[0].back());
                s.cpuRatios.push_back(s.rootCpu[1].back() / s.rootCpu[0].back());
            }
            ++round;
        }
        for (const Series& s : series) {
            if (!failed.empty()) break;
            for (std::size_t queue = 0; queue < 2; ++queue) {
                const std::string prefix = s.prefix + (queue ? "queued_" : "");
                state.counters[prefix + "first_screen_ms"] = median(s.firstMs[queue]);
                state.counters[prefix + "root_cpu_ms"] = median(s.rootCpu[queue]);
                state.counters[prefix + "root_rss_mib"] = median(s.rootRss[queue]);
            }
            const auto ratio = [&](const std::string& name, const std::vector<double>(&of)[2],
                                   const std::vector<double>& ratios) {
                state.counters[s.prefix + name] = median(of[1]) / median(of[0]);
                state.counters[s.prefix + name + "_min"] = *std::min_element(ratios.begin(), ratios.end());
                state.counters[s.prefix + name + "_max"] = *std::max_element(ratios.begin(), ratios.end());
            };
            ratio("first_screen_ratio", s.firstMs, s.firstRatios);
            ratio("root_cpu_ratio", s.rootCpu, s.cpuRatios);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LaunchWithTenThousandQueuedVideos)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelpAndLaunchToTheRoot(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-launch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    {
        benchprocess::SampleService service(dir, sourceDir());
        if (service.address.empty()) return state.SkipWithError("the sample service did not start");
        const fs::path script = dir / "root.txt";
        std::ofstream(script) << "wait 3.5\nscreen\n";
        struct Series {
            std::string prefix;
            fs::path app;
            std::vector<double> helpCpu = {}, helpRss = {}, rootCpu = {}, rootRss = {};
        };
        std::vector<Series> series{{"", buildDir() / "vellora"}};
        if (!baselineBinary().empty()) series.push_back({"baseline_", baselineBinary()});
        int round = 0;
        for (auto _ : state) {
            for (std::size_t k = 0; k < series.size(); ++k) {
                Series& s = series[(k + static_cast<std::size_t>(round)) % series.size()];
                const Cost help = run({s.app.string(), "--help"}, {}, dir / "help.out");
                const fs::path home = dir / ("home" + std::to_string(round) + "-" + std::to_string(k));
                fs::create_directories(home);
                const Cost root =
                    run({s.app.string(), "--script", script.string()},
                        {"VELLORA_SERVICE=" + service.address, "VELLORA_HOME=" + home.string()}, dir / "root.out");
                if (!help.ok || !root.ok || readFile(dir / "root.out").find("推荐") == std::string::npos) {
                    state.SkipWithError(("the application did not reach its root screen: " + s.app.string()).c_str());
                    return;
                }
                s.helpCpu.push_back(help.cpuMs);
                s.helpRss.push_back(help.rssMiB);
                s.rootCpu.push_back(root.cpuMs);
                s.rootRss.push_back(root.rssMiB);
            }
            ++round;
        }
        for (const Series& s : series) {
            state.counters[s.prefix + "help_cpu_ms"] = median(s.helpCpu);
            state.counters[s.prefix + "help_rss_mib"] = median(s.helpRss);
            state.counters[s.prefix + "root_cpu_ms"] = median(s.rootCpu);
            state.counters[s.prefix + "root_rss_mib"] = median(s.rootRss);
        }
        if (series.size() > 1) state.counters["ratio"] = median(series[0].rootCpu) / median(series[1].rootCpu);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_HelpAndLaunchToTheRoot)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// The launch against its peer: the application started until its first screen
// is on show and answers a command (`screen`, the script's only line; its end
// quits at once), and `curl
// --version` (a program of the same libraries' weight that prints and leaves),
// each a child process, taking turns. Wall time from the start to the end, and
// the CPU the kernel counted. Counters (medians): launch_ms and launch_cpu_ms
// of a launch on a home an earlier launch made, first_launch_ms and
// first_launch_cpu_ms of the launch that made it, curl_ms, curl_cpu_ms; ratio =
// launch_ms / curl_ms and first_ratio = first_launch_ms / curl_ms, each with
// its _min and _max over the rounds; with VELLORA_BENCH_BASELINE the same for
// the other binary with baseline_ in front. `taskset -c 2,3` pins it to two
// cores.
void BM_FirstScreenVsCurlVersion(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-first-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    {
        benchprocess::SampleService service(dir, sourceDir());
        if (service.address.empty()) return state.SkipWithError("the sample service did not start");
        const fs::path script = dir / "first.txt";
        std::ofstream(script) << "screen\n";
        struct Series {
            std::string prefix;
            fs::path app;
            std::vector<double> launch = {}, launchCpu = {}, first = {}, firstCpu = {}, curl = {}, curlCpu = {},
                                ratios = {}, firstRatios = {};
        };
        std::vector<Series> series{{"", buildDir() / "vellora"}};
        if (!baselineBinary().empty()) series.push_back({"baseline_", baselineBinary()});
        int round = 0;
        std::string failed;
        for (auto _ : state) {
            for (std::size_t k = 0; k < series.size(); ++k) {
                Series& s = series[(k + static_cast<std::size_t>(round)) % series.size()];
                const fs::path home = dir / ("home" + std::to_string(round) + "-" + std::to_string(k));
                fs::create_directories(home);
                // A first launch on the fresh home (its database, folders and defaults
                // made), a later one on the home it left, and curl, in an order that
                // turns with the round.
                Cost runs[3];
                const auto launch = [&](Cost& cost) {
                    cost =
                        run({s.app.string(), "--script", script.string()},
                            {"VELLORA_SERVICE=" + service.address, "VELLORA_HOME=" + home.string()}, dir / "first.out");
                    if (!cost.ok ||
                        readFile(dir / "first.out").find("screen: LoadingViewController") == std::string::npos)
                        failed = "the loading screen was not shown: " + s.app.string();
                };
                const bool curlFirst = round % 2 == 1;
                if (curlFirst) runs[2] = run({"/usr/bin/curl", "--version"}, {}, dir / "curl.out");
                launch(runs[0]);
                launch(runs[1]);
                if (!curlFirst) runs[2] = run({"/usr/bin/curl", "--version"}, {}, dir / "curl.out");
                if (failed.empty() && !runs[2].ok) failed = "curl --version did not run";
                if (!failed.empty()) break;
                s.first.push_back(runs[0].wallMs);
                s.firstCpu.push_back(runs[0].cpuMs);
                s.launch.push_back(runs[1].wallMs);
                s.launchCpu.push_back(runs[1].cpuMs);
                s.curl.push_back(runs[2].wallMs);
                s.curlCpu.push_back(runs[2].cpuMs);
                s.ratios.push_back(runs[1].wallMs / runs[2].wallMs);
                s.firstRatios.push_back(runs[0].wallMs / runs[2].wallMs);
            }
            if (!failed.empty()) {
                state.SkipWithError(failed.c_str());
                break;
            }
            ++round;
        }
        for (const Series& s : series) {
            if (s.ratios.empty()) continue;
            state.counters[s.prefix + "launch_ms"] = median(s.launch);
            state.counters[s.prefix + "launch_cpu_ms"] = median(s.launchCpu);
            state.counters[s.prefix + "first_launch_ms"] = median(s.first);
            state.counters[s.prefix + "first_launch_cpu_ms"] = median(s.firstCpu);
            state.counters[s.prefix + "curl_ms"] = median(s.curl);
            state.counters[s.prefix + "curl_cpu_ms"] = median(s.curlCpu);
            state.counters[s.prefix + "ratio"] = median(s.launch) / median(s.curl);
            state.counters[s.prefix + "ratio_min"] = *std::min_element(s.ratios.begin(), s.ratios.end());
            state.counters[s.prefix + "ratio_max"] = *std::max_element(s.ratios.begin(), s.ratios.end());
            state.counters[s.prefix + "first_ratio"] = median(s.first) / median(s.curl);
            state.counters[s.prefix + "first_ratio_min"] =
                *std::min_element(s.firstRatios.begin(), s.firstRatios.end());
            state.counters[s.prefix + "first_ratio_max"] =
                *std::max_element(s.firstRatios.begin(), s.firstRatios.end());
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_FirstScreenVsCurlVersion)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
