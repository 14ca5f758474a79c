#pragma once
// A fresh sandbox home for a benchmark run, removed when it ends. It lies under
// VELLORA_BENCH_DIR when set, else in memory (/dev/shm) when there is one, so that the disk's
// write-back does not decide a measurement.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/foundation/Sandbox.h"

struct BenchHome {
    std::filesystem::path home;

    BenchHome() {
        namespace fs = std::filesystem;
        fs::path base = fs::temp_directory_path();
        if (const char* dir = std::getenv("VELLORA_BENCH_DIR"); dir && *dir) {
            base = dir;
        } else if (fs::is_directory("/dev/shm")) {
            base = "/dev/shm";
        }
        std::string pattern = (base / "vellora-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) home = pattern;
        foundation::Sandbox::setHome(home);
    }
    ~BenchHome() {
        std::error_code ec;
        if (!home.empty()) std::filesystem::remove_all(home, ec);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
};
