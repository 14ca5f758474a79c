// A 256 MB file on loopback: DownloadOperation (worker thread, partial file, rename, completion
// on the main loop) against libcurl used directly in this process (one easy handle, the same
// buffer size, write(2) to a file) and the curl command-line tool, each going first in turn; and
// a resume from the middle (a 128 MB partial file), checked by digest.
// The server runs in a child process started before anything else, so that its work (and the
// pattern it sends, sliced from a kept block) stays out of this process's time and context
// switches. Every round is printed: throughputs, op / libcurl, and the context switches of this
// process during each of the two transfers. The files are written under /dev/shm when it is
// there, so that the disk's write-back does not decide a round. Counters: op_MBps, libcurl_MBps and tool_MBps
// (medians); the last lines printed are the medians and the min-max of the per-round ratios.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadOperation.h"
#include "tests/harness/FakeService.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 256ull << 20;
constexpr std::size_t kChunk = 4 << 20;
// DownloadOperation's receive buffer.
constexpr long kBufferSize = 512 * 1024;

// The file's address, served by the child process.
std::string& serverUrl() {
    static std::string url;
    return url;
}
pid_t serverPid = -1;

// Forks the server before this process starts any thread; false when it does not answer.
bool startServer() {
    int ready[2];
    if (pipe(ready) != 0) return false;
    serverPid = fork();
    if (serverPid < 0) return false;
    if (serverPid == 0) {
        close(ready[0]);
        testsupport::FakeService service;
        service.setFile("/video.mov", {kSize});
        const std::string url = service.baseAddress() + "/video.mov\n";
        if (write(ready[1], url.data(), url.size()) != static_cast<ssize_t>(url.size())) _exit(1);
        close(ready[1]);
        for (;;) pause();  // until the parent ends it
    }
    close(ready[1]);
    std::string url;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') url += c;
    close(ready[0]);
    serverUrl() = url;
    return !url.empty();
}

void stopServer() {
    if (serverPid <= 0) return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
}

struct Setup {
    BenchHome bench;
    std::string url;
    Setup() : url(serverUrl()) { foundation::RunLoop::main().resetVirtual(); }
};

Setup& setup() {
    static Setup s;
    return s;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Downloads to `target` through DownloadOperation; false on failure.
bool download(const fs::path& target) {
    bool done = false;
    bool ok = false;
    auto op = net::DownloadOperation::make({setup().url}, target);
    op->setCompletion([&](net::DownloadOperation&) { done = ok = true; },
                      [&](net::DownloadOperation&, const foundation::Error&) { done = true; });
    op->start();
    foundation::RunLoop::main().runUntil([&] { return done; }, 300);
    return ok;
}

size_t writeToFd(char* data, size_t size, size_t count, void* fd) {
    const size_t n = size * count;
    size_t off = 0;
    while (off < n) {
        const ssize_t w = ::write(*static_cast<int*>(fd), data + off, n - off);
        if (w <= 0) return 0;
        off += static_cast<size_t>(w);
    }
    return n;
}

// libcurl directly: one easy transfer into a file.
bool bareLibcurl(const fs::path& target) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, setup().url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFd);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &fd);
    long status = 0;
    const bool ok = curl_easy_perform(e) == CURLE_OK &&
                    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl_easy_cleanup(e);
    return ::close(fd) == 0 && ok;
}

bool curlTool(const fs::path& target) {
    std::vector<std::string> args = {"curl", "-s", "-S", "-o", target.string(), setup().url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string fileDigest(const fs::path& path) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string buffer(kChunk, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        EVP_DigestUpdate(ctx, buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    return std::string(reinterpret_cast<char*>(md), n);
}

const std::string& patternDigest() {
    static const std::string digest = [] {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
        for (std::uint64_t at = 0; at < kSize; at += kChunk) {
            const std::string bytes = testsupport::patternBytes(at, std::min<std::uint64_t>(kChunk, kSize - at));
            EVP_DigestUpdate(ctx, bytes.data(), bytes.size());
        }
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx, md, &n);
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(md), n);
    }();
    return digest;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// This process's context switches so far (voluntary and not) and its CPU time in ms.
struct Usage {
    long switches = 0;
    double cpuMs = 0;
};
Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {u.ru_nvcsw + u.ru_nivcsw, ms(u.ru_utime) + ms(u.ru_stime)};
}

struct Round {
    double op = 0, libcurl = 0, tool = 0;  // MB/s
    long opSwitches = 0, libcurlSwitches = 0;
    double opCpuMs = 0, libcurlCpuMs = 0;
};
std::vector<Round>& rounds() {
    static std::vector<Round> r;
    return r;
}

void BM_DownloadOperationVsLibcurl(benchmark::State& state) {
    const fs::path ours = setup().bench.home / "Documents" / "ours.mov";
    const fs::path bare = setup().bench.home / "bare.mov";
    const fs::path tool = setup().bench.home / "tool.mov";
    const double mb = static_cast<double>(kSize) / (1 << 20);
    rounds().clear();
    for (auto _ : state) {
        std::error_code ec;
        for (const auto& f : {ours, bare, tool}) fs::remove(f, ec);
        Round round;
        // Each goes first in turn.
        const std::size_t first = rounds().size() % 3;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t which = (first + k) % 3;
            const Usage before = usage();
            const auto t0 = Clock::now();
            if (which == 0) {
                if (!download(ours)) return state.SkipWithError("DownloadOperation failed");
                round.op = mb / seconds(t0);
                round.opSwitches = usage().switches - before.switches;
                round.opCpuMs = usage().cpuMs - before.cpuMs;
            } else if (which == 1) {
                if (!bareLibcurl(bare) || fs::file_size(bare) != kSize) return state.SkipWithError("libcurl failed");
                round.libcurl = mb / seconds(t0);
                round.libcurlSwitches = usage().switches - before.switches;
                round.libcurlCpuMs = usage().cpuMs - before.cpuMs;
            } else {
                if (!curlTool(tool) || fs::file_size(tool) != kSize) return state.SkipWithError("curl failed");
                round.tool = mb / seconds(t0);
            }
        }
        std::fprintf(stderr,
                     "round %zu: op %.0f MB/s, libcurl %.0f MB/s, tool %.0f MB/s, op/libcurl %.3f; "
                     "context switches op %ld, libcurl %ld; CPU op %.0f ms, libcurl %.0f ms\n",
                     rounds().size() + 1, round.op, round.libcurl, round.tool, round.op / round.libcurl,
                     round.opSwitches, round.libcurlSwitches, round.opCpuMs, round.libcurlCpuMs);
        rounds().push_back(round);
    }
    if (fs::file_size(ours) != kSize) return state.SkipWithError("short file");
    std::vector<double> op, libcurl, toolRates;
    for (const auto& r : rounds()) {
        op.push_back(r.op);
        libcurl.push_back(r.libcurl);
        toolRates.push_back(r.tool);
    }
    state.counters["op_MBps"] = median(op);
    state.counters["libcurl_MBps"] = median(libcurl);
    state.counters["tool_MBps"] = median(toolRates);
    state.SetBytesProcessed(static_cast<std::int64_t>(3 * kSize) * state.iterations());
}
BENCHMARK(BM_DownloadOperationVsLibcurl)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The median and the range of one figure over the rounds.
void printRatio(const char* what, const std::vector<double>& ratios) {
    if (ratios.empty()) return;
    std::printf("%s: median %.3f, min %.3f, max %.3f over %zu rounds\n", what, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                ratios.size());
}

void BM_ResumeFromTheMiddle(benchmark::State& state) {
    const fs::path target = setup().bench.home / "Documents" / "resumed.mov";
    const fs::path partial = net::DownloadOperation::temporaryPathFor(target);
    patternDigest();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(target, ec);
        fs::create_directories(partial.parent_path());
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            for (std::uint64_t at = 0; at < kSize / 2; at += kChunk) {
                out << testsupport::patternBytes(at, kChunk);
            }
        }
        state.ResumeTiming();
        if (!download(target)) return state.SkipWithError("resume failed");
        state.PauseTiming();
        if (fileDigest(target) != patternDigest()) return state.SkipWithError("digest differs");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(kSize / 2) * state.iterations());
}
BENCHMARK(BM_ResumeFromTheMiddle)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!startServer()) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        stopServer();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopServer();
    std::vector<double> speed, tool, switches;
    for (const auto& r : rounds()) {
        speed.push_back(r.op / r.libcurl);
        tool.push_back(r.op / r.tool);
        switches.push_back(static_cast<double>(r.opSwitches) / static_cast<double>(std::max(1L, r.libcurlSwitches)));
    }
    printRatio("throughput DownloadOperation / libcurl in-process", speed);
    printRatio("throughput DownloadOperation / curl tool", tool);
    printRatio("context switches DownloadOperation / libcurl in-process", switches);
    return 0;
}
