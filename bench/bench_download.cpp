// A 256 MB file on loopback: DownloadOperation (worker thread, partial file, rename, completion
// on the main loop) against the curl command-line tool fetching the same file to a file, in the
// same run; and a resume from the middle (a 128 MB partial file), checked by digest.
// Counters: op_MBps and curl_MBps (median of the iterations' throughputs), ratio = op / curl.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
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

void BM_DownloadOperationVsCurlTool(benchmark::State& state) {
    const fs::path ours = setup().home / "Documents" / "ours.mov";
    const fs::path theirs = setup().home / "theirs.mov";
    const double mb = static_cast<double>(kSize) / (1 << 20);
    std::vector<double> opRates, curlRates;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(ours, ec);
        fs::remove(theirs, ec);
        // Each goes first in turn.
        const bool opFirst = opRates.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if ((k == 0) == opFirst) {
                if (!download(ours)) return state.SkipWithError("DownloadOperation failed");
                opRates.push_back(mb / seconds(t0));
            } else {
                if (!curlTool(theirs) || fs::file_size(theirs) != kSize) return state.SkipWithError("curl failed");
                curlRates.push_back(mb / seconds(t0));
            }
        }
    }
    if (fs::file_size(ours) != kSize) return state.SkipWithError("short file");
    state.counters["op_MBps"] = median(opRates);
    state.counters["curl_MBps"] = median(curlRates);
    state.counters["ratio"] = median(opRates) / median(curlRates);
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * kSize) * state.iterations());
}
BENCHMARK(BM_DownloadOperationVsCurlTool)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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
