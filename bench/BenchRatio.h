#pragma once
// A main for benchmark programs that compare our code with a bare library: every benchmark runs
// in repetitions interleaved at random with the others (so drift of the machine falls on both
// sides alike), and the last lines printed are the ratios of the medians asked for.
//
//   int main(int argc, char** argv) {
//       return benchratio::run(argc, argv, {{"post", "BM_HttpClientPost", "BM_CurlEasyReusedHandle"}});
//   }
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Ratio {
    std::string label;
    std::string ours;  // a benchmark's name as reported ("BM_X", "BM_X/arg:1", with "/real_time" etc.)
    std::string peer;
};

// Keeps the medians of the repeated runs as the console shows them.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(::isatty(1) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            std::string name = run.run_name.str();
            realTime[name] = run.GetAdjustedRealTime();
            cpuTime[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTime;
    std::map<std::string, double> cpuTime;
};

inline const double* find(const std::map<std::string, double>& times, const std::string& name) {
    for (const auto& [key, value] : times)
        if (key == name || key.rfind(name + "/", 0) == 0) return &value;
    return nullptr;
}

// Runs with `repetitions` interleaved repetitions unless the command line sets its own.
inline int run(int argc, char** argv, const std::vector<Ratio>& ratios, int repetitions = 9) {
    std::vector<std::string> args = {argv[0], "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_repetitions=" + std::to_string(repetitions),
                                     "--benchmark_report_aggregates_only=true"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);  // later flags win
    std::vector<char*> argvAll;
    for (auto& a : args) argvAll.push_back(a.data());
    int count = static_cast<int>(argvAll.size());
    argvAll.push_back(nullptr);
    benchmark::Initialize(&count, argvAll.data());
    if (benchmark::ReportUnrecognizedArguments(count, argvAll.data())) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        const double* ourReal = find(reporter.realTime, r.ours);
        const double* peerReal = find(reporter.realTime, r.peer);
        const double* ourCpu = find(reporter.cpuTime, r.ours);
        const double* peerCpu = find(reporter.cpuTime, r.peer);
        if (!ourReal || !peerReal || !*peerReal || !*peerCpu) {
            std::printf("ratio %s: not measured\n", r.label.c_str());
            continue;
        }
        std::printf("ratio %s: time %.3f, cpu %.3f (%s / %s, medians)\n", r.label.c_str(), *ourReal / *peerReal,
                    *ourCpu / *peerCpu, r.ours.c_str(), r.peer.c_str());
    }
    return 0;
}

}  // namespace benchratio
