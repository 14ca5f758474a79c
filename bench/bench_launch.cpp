// The application's start as a user sees it: `vellora --help` (the process alone) and a launch
// through the loading screen to the root screen against the sample service, each a child process
// measured by the kernel (user plus system CPU, peak resident memory). VELLORA_BENCH_BASELINE may
// name another binary (an older build): it is measured in the same run, the two taking turns.
// Counters: help_cpu_ms, help_rss_mib, root_cpu_ms, root_rss_mib (medians), the same with
// baseline_ in front, and ratio = root_cpu_ms / baseline_root_cpu_ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace
