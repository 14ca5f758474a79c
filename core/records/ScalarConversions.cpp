/*
 * Turns a JSON scalar into text, an integer, a real number or a boolean by switching on the type
 * it holds, so a value of one kind can still fill a field of another. Strings go through
 * leadingInteger and leadingReal, which read a numeric prefix and ignore what follows; doubles
 * pass through helpers that keep the result in range. An empty optional means the value had no
 * scalar form, whereas text without a number gives 0 and so counts as a value. Nothing is kept
 * between calls.
 */
#include "core/records/ScalarConversions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace records {
using foundation::Json;

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class I>
I clampToInteger(double v) {
    // NaN compares false with both bounds, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    constexpr double upper = static_cast<double>(std::numeric_limits<I>::max());
    constexpr double lower = static_cast<double>(std::numeric_limits<I>::min());
    // For std::int64_t the maximum becomes 2^63 as a double, one past the range, so the test must
    // be >= and not >: casting 2^63 itself is undefined.
    if (v >= upper) return std::numeric_limits<I>::max();
    if (v <= lower) return std::numeric_limits<I>::min();
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<I>(v);
}

double finite(double v) {
    if (std::isnan(v)) return 0;
    constexpr double max = std::numeric_limits<double>::max();
    return v > max ? max : (v < -max ? -max : v);
}

std::string numberText(double v) {
    // 3.0 becomes "3" here, while 2.5 and 1e15 go on to to_chars and become "2.5" and "1e+15".
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e15)
        return std::to_string(static_cast<std::int64_t>(v));
    // The shortest form of a double that reads back exactly takes at most 24 characters, so
    // to_chars cannot run out of room.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::int64_t leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate as a negative number so that the minimum fits; clamp on overflow.
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int d = text[i] - '0';
        // Division truncates toward zero, so this is exactly the test for value * 10 - d < min.
        // With value -922337203685477580, the digit 8 still fits and gives min, but 9 makes the
        // bound -922337203685477579 and stops the loop.
        if (value < (min + d) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - d;
    }
    if (overflow) return negative ? min : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // Negating min would overflow, so a positive 9223372036854775808 becomes the maximum.
    return value == min ? std::numeric_limits<std::int64_t>::max() : -value;
}

double leadingReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // The sign stays outside the parsed range because from_chars rejects a leading '+'; it is
    // applied at the end.
    const std::size_t mantissa = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
    }
    // At least one digit is required: "." and "-." give 0, while ".5" and "5." pass.
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == '.')) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only if a digit follows, so j looks ahead and i stays put otherwise:
        // "2e+" reads as 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    const bool negative = text[start] == '-';
    double value = 0;
    const auto r = std::from_chars(text.data() + mantissa, text.data() + i, value);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset: strtod tells overflow (HUGE_VAL) from underflow (0).
        value = std::strtod(std::string(text.substr(mantissa, i - mantissa)).c_str(), nullptr);
    } else if (r.ec != std::errc()) {
        return 0;
    }
    return finite(negative ? -value : value);
}

std::optional<std::string> textOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float: return numberText(value.get<double>());
    case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> integerOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer: return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        // The comparison is made unsigned, before the cast, so 2^63 and above become the maximum
        // instead of turning negative.
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(u > max ? max : u);
    }
    case Json::value_t::number_float: return clampToInteger<std::int64_t>(value.get<double>());
    case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
    // Reading stops at the first non-digit, so "1e3" gives 1 here but 1000 in realOf.
    case Json::value_t::string: return leadingInteger(value.get_ref<const std::string&>());
    default: return std::nullopt;
    }
}

std::optional<double> realOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer: return static_cast<double>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return static_cast<double>(value.get<std::uint64_t>());
    case Json::value_t::number_float: return finite(value.get<double>());
    case Json::value_t::boolean: return value.get<bool>() ? 1.0 : 0.0;
    case Json::value_t::string: return leadingReal(value.get_ref<const std::string&>());
    default: return std::nullopt;
    }
}

std::optional<bool> boolOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    // Any fraction counts, so 0.5 is true although integerOf makes it 0.
    case Json::value_t::number_float: return value.get<double>() != 0;
    case Json::value_t::string: {
        const auto& s = value.get_ref<const std::string&>();
        if (s.empty()) return false;
        const char c = s[0];
        // Only the first character decides: "true" is true, but "01", "-1" and " 1" are false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default: return std::nullopt;
    }
}

}  // namespace records
