#pragma once
// A media time as a rational number of seconds: value / timescale. A timescale of 0 marks an
// unknown time (a duration that has not loaded, or an item that failed).
#include <cstdint>

namespace media {

struct Time {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    static constexpr Time zero() { return {0, 1}; }
    static constexpr Time invalid() { return {0, 0}; }
    // `seconds` rounded to the nearest unit of `preferredTimescale` (at least 1).
    static Time withSeconds(double seconds, std::int32_t preferredTimescale);

    constexpr bool isValid() const { return timescale != 0; }
    // value / timescale; 0 for an unknown time.
    constexpr double seconds() const {
        return timescale == 0 ? 0.0 : static_cast<double>(value) / static_cast<double>(timescale);
    }
    bool operator==(const Time&) const = default;
};

struct TimeRange {
    Time start;
    Time duration;
    bool operator==(const TimeRange&) const = default;
};

}  // namespace media
