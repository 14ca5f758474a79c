/*
 * Turns argument text into numbers with the C library's strtod and strtoll, and gives nothing when
 * a word is not read to its end.
 */
#include "app/ConsoleNumbers.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace console_numbers {

std::optional<std::vector<double>> numbers(const std::string& text, std::size_t most) {
    std::istringstream in(text);
    std::vector<double> out;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (*end != '\0' || !std::isfinite(value) || out.size() == most) return std::nullopt;
        out.push_back(value);
    }
    return out;
}

std::optional<long long> wholeNumber(const std::string& text) {
    // Without this an empty text would read as 0, since strtoll stops at its terminator at once.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return value;
}

}  // namespace console_numbers
