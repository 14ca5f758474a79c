// The settings screen's cache size over a tree of 2,000 items beside a bare
// recursive_directory_iterator sum of the same tree, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "support/ZRSettingViewController.h"

namespace {

namespace fs = std::filesystem;

// 40 folders of 49 files (1 to 4 KB each): 2,000 items.
const fs::path& tree() {
    // Built once, on the first call, and shared by both benchmarks. The process id in the name
    // keeps concurrent runs apart, and a leftover folder of that name is cleared first.
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("vellora-bench-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (int d = 0; d < 40; ++d) {
            const fs::path folder = dir / ("f" + std::to_string(d));
            fs::create_directories(folder);
            // Sizes run from 1024 bytes (f = 0) to 1024 + 64 * 48 = 4096 (f = 48). Each temporary
            // stream closes at the end of its statement, so the bytes are written out before
            // anything is measured.
            for (int f = 0; f < 49; ++f)
                std::ofstream(folder / ("c" + std::to_string(f) + ".bin"), std::ios::binary)
                    << std::string(1024 + 64 * f, 'x');
        }
        return dir;
    }();
    return root;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(tree(), ec);
    }
};

void BM_SettingsCacheSize(benchmark::State& state) {
    static Cleanup cleanup;
    // Fetched before the loop, so that creating the files is not timed.
    const auto& root = tree();
    for (auto _ : state) benchmark::DoNotOptimize(ZRSettingViewController::folderBytesAtPath(root));
    // Counts folders too: 40 + 40 * 49 = 2000.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SettingsCacheSize)->Unit(benchmark::kMicrosecond);

void BM_BareIteratorSum(benchmark::State& state) {
    const auto& root = tree();
    for (auto _ : state) {
        std::uintmax_t total = 0;
        // Folders are visited but add nothing; only the 1,960 files are summed.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) total += entry.file_size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_BareIteratorSum)->Unit(benchmark::kMicrosecond);

}  // namespace
