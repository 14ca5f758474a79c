#include "platform/foundation/Check.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace foundation {

namespace {

// Set while the process starts, on the thread that runs main().
const std::thread::id mainThreadId = std::this_thread::get_id();

}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainThreadId; }

void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace foundation
