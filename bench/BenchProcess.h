#pragma once
// Benchmarks that run the application as a child process: its cost as the kernel counts it, and
// the sample service for it to talk to. Header only, over the binary tests' child-process helper.
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/harness/ChildProcess.h"

namespace benchprocess {

namespace fs = std::filesystem;

inline fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct Cost {
    double wallMs = 0;  // from the start to the end
    double cpuMs = 0;   // user and system time of the child and its threads
    double rssMiB = 0;
    bool ok = false;  // it left with status 0
};

// Runs the child to its end; its CPU and peak memory as the kernel counted them.
inline Cost run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out) {
    Cost cost;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = child_process::spawn(args, env, out);
    if (pid < 0) return cost;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    cost.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    cost.rssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// Ends a child the bench started (SIGTERM, then waits for it), if it runs.
inline void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Nanoseconds every thread of the process has run so far.
inline std::uint64_t cpuNanoseconds(pid_t pid) {
    std::uint64_t sum = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        std::uint64_t ran = 0;
        if (in >> ran) sum += ran;
    }
    return sum;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The sample service as a child process, serving `sourceDir`'s sample catalogue.
struct SampleService {
    SampleService(const fs::path& dir, const fs::path& sourceDir) {
        const fs::path out = dir / "service.out";
        pid = child_process::spawn(
            {(buildDir() / "vellora-sample-service").string(), (sourceDir / "resources" / "sample-service").string()},
            {}, out);
        if (pid > 0) address = child_process::awaitListening(out);
    }
    ~SampleService() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;
    pid_t pid = -1;
    std::string address;
};

}  // namespace benchprocess
