// A 256 MB file on loopback: DownloadOperation (worker thread, partial file, rename, completion
// on the main loop) against libcurl used directly in this process (one easy handle, the same
// buffer size, write(2) to a file) and the curl command-line tool, each going first in turn; and
// a resume from the middle (a 128 MB partial file), checked by digest.
// Counters: op_MBps, libcurl_MBps and tool_MBps (medians of the throughputs); the last lines
// printed are the ratios op / libcurl and op / tool.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadOperation.h"
#include "tests/support/FakeService.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 256ull << 20;
constexpr std::size_t kChunk = 4 << 20;
// DownloadOperation's receive buffer.
constexpr long kBufferSize = 512 * 1024;

struct Setup {
    testsupport::FakeService service;
    fs::path home;
    std::string url;
    Setup() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        home = mkdtemp(pattern.data());
        foundation::Sandbox::setHome(home);
        foundation::RunLoop::main().resetVirtual();
        service.setFile("/video.mov", {kSize});
        url = service.baseAddress() + "/video.mov";
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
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
    return v[v.size() / 2];
}

struct Rates {
    double op = 0, libcurl = 0, tool = 0;
};
Rates& rates() {
    static Rates r;
    return r;
}

void BM_DownloadOperationVsLibcurl(benchmark::State& state) {
    const fs::path ours = setup().home / "Documents" / "ours.mov";
    const fs::path bare = setup().home / "bare.mov";
    const fs::path tool = setup().home / "tool.mov";
    const double mb = static_cast<double>(kSize) / (1 << 20);
    std::vector<double> opRates, bareRates, toolRates;
    for (auto _ : state) {
        std::error_code ec;
        for (const auto& f : {ours, bare, tool}) fs::remove(f, ec);
        // Each goes first in turn.
        const std::size_t first = opRates.size() % 3;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t which = (first + k) % 3;
            const auto t0 = Clock::now();
            if (which == 0) {
                if (!download(ours)) return state.SkipWithError("DownloadOperation failed");
                opRates.push_back(mb / seconds(t0));
            } else if (which == 1) {
                if (!bareLibcurl(bare) || fs::file_size(bare) != kSize) return state.SkipWithError("libcurl failed");
                bareRates.push_back(mb / seconds(t0));
            } else {
                if (!curlTool(tool) || fs::file_size(tool) != kSize) return state.SkipWithError("curl failed");
                toolRates.push_back(mb / seconds(t0));
            }
        }
    }
    if (fs::file_size(ours) != kSize) return state.SkipWithError("short file");
    rates() = {median(opRates), median(bareRates), median(toolRates)};
    state.counters["op_MBps"] = rates().op;
    state.counters["libcurl_MBps"] = rates().libcurl;
    state.counters["tool_MBps"] = rates().tool;
    state.SetBytesProcessed(static_cast<std::int64_t>(3 * kSize) * state.iterations());
}
BENCHMARK(BM_DownloadOperationVsLibcurl)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResumeFromTheMiddle(benchmark::State& state) {
    const fs::path target = setup().home / "Documents" / "resumed.mov";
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
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rates().libcurl > 0 && rates().tool > 0) {
        std::printf("ratio DownloadOperation / libcurl in-process: %.3f (%.0f / %.0f MB/s)\n",
                    rates().op / rates().libcurl, rates().op, rates().libcurl);
        std::printf("ratio DownloadOperation / curl tool: %.3f (%.0f / %.0f MB/s)\n", rates().op / rates().tool,
                    rates().op, rates().tool);
    }
    return 0;
}
