/*
 * Loads the problem types from a packaged JSON resource and turns a chosen id into text or a
 * bounded integer. read tolerates bad input by dropping it, and keeps names and ids at matching
 * positions. requestNumber handles integers, floats and strings separately so that none of them
 * overflows on the way to the range.
 */
#include "support/ProblemTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"

namespace ProblemTypes {

namespace {

bool isTextOrNumber(const nlohmann::json& v) { return v.is_string() || v.is_number(); }

}  // namespace

List read(const std::string& resource) {
    List list;
    const auto text = foundation::Bundle::readResource(resource, "json");
    if (!text) return list;
    // With exceptions turned off, malformed text yields a discarded value, which the array test
    // below rejects.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_array()) return list;
    for (const auto& entry : json) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("name");
        const auto id = entry.find("id");
        // Both fields are checked before either is stored, so a bad entry cannot shift the ids
        // against the names.
        if (name == entry.end() || id == entry.end() || !isTextOrNumber(*name) || !isTextOrNumber(*id)) continue;
        list.names.push_back(idText(records::JsonValue(*name)));
        list.ids.emplace_back(*id);
    }
    return list;
}

std::string idText(const records::JsonValue& id) { return id.text().value_or(""); }

std::int64_t requestNumber(const records::JsonValue& id, std::int64_t low, std::int64_t high) {
    const auto& json = id.json();
    if (json.is_number_integer()) {
        // Unsigned values are compared with high before the cast, since one above the signed
        // maximum would turn negative.
        if (json.is_number_unsigned()) {
            const auto u = json.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(high) ? high : std::max(low, static_cast<std::int64_t>(u));
        }
        return std::clamp(json.get<std::int64_t>(), low, high);
    }
    if (json.is_number_float()) {
        const double d = std::trunc(json.get<double>());
        if (std::isnan(d)) return 0;
        // The limits are tested while the value is still a double, because casting an out-of-range
        // double to an integer is undefined.
        if (d <= static_cast<double>(low)) return low;
        if (d >= static_cast<double>(high)) return high;
        return static_cast<std::int64_t>(d);
    }
    if (!json.is_string()) return 0;
    const auto& s = json.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate towards the sign's side so that the most negative value fits.
    std::int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const int digit = s[i] - '0';
        if (negative) {
            // Tests for overflow before multiplying. With low -128, "-129" reaches value -12 and
            // digit 9; (-128 + 9) / 10 is -11, so low is returned. For "-128" the bound is -12 and
            // the digit is taken.
            if (value < (low + digit) / 10) return low;
            value = value * 10 - digit;
            if (value < low) return low;
        } else {
            if (value > (high - digit) / 10) return high;
            value = value * 10 + digit;
        }
    }
    // Still needed for short inputs: with high 5, "9" passes the test above and is cut here.
    // Scanning stops at the first non-digit, so "12abc" reads as 12.
    return std::clamp(value, low, high);
}

}  // namespace ProblemTypes
