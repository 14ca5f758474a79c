#include "platform/foundation/Check.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

namespace detail {

thread_local constinit bool onMainThread = false;

}  // namespace detail

namespace {

// Set while the process starts, on the thread that runs main().
const bool mainThreadMarked = (detail::onMainThread = true);

}  // namespace

void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace foundation
