#pragma once
// The one reading of numbers in the console's arguments: decimal numbers as the C library reads
// them ("0.5", "-3", "1e2"), finite only, separated by white space, and whole numbers in base 10.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace console_numbers {

// The numbers of `text`, separated by white space, when there are at most `most` of them and
// nothing else (an empty text has none); else nothing.
std::optional<std::vector<double>> numbers(const std::string& text, std::size_t most);
// `text` whole as a base-10 whole number ("7", "+3", "-2"; one past the range reads as its end);
// nothing when anything else is there.
std::optional<long long> wholeNumber(const std::string& text);

// The longest a command waits or a finger moves or holds: a day.
constexpr double kMaxSeconds = 24 * 3600;
// Whether `seconds` is a span a command takes: from 0 to kMaxSeconds.
inline bool isDuration(double seconds) { return seconds >= 0 && seconds <= kMaxSeconds; }

}  // namespace console_numbers
