#pragma once
// The CPU time of the calling thread, for tests that guard against a cost growing faster than its
// work. Their bounds are generous: a busy machine and the sanitizers slow every step several times.
#include <time.h>

namespace testsupport {

inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// How many times slower the build runs every step than a plain optimised one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kCpuBoundScale = 12.0;
#else
inline constexpr double kCpuBoundScale = 1.0;
#endif

}  // namespace testsupport
