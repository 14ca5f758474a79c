#include "platform/foundation/ClockText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace foundation {

std::string clockText(double seconds) {
    // Beyond about 31 million years the hours would overflow the counter; such values are clamped.
    constexpr double kMax = 1e15;
    const double clamped = std::isfinite(seconds) && seconds > 0 ? std::min(std::floor(seconds), kMax) : 0;
    const auto total = static_cast<std::int64_t>(clamped);
    const std::int64_t h = total / 3600;
    const int m = static_cast<int>(total / 60 % 60);
    const int s = static_cast<int>(total % 60);
    char buf[40];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02d:%02d", static_cast<long long>(h), m, s);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

}  // namespace foundation
