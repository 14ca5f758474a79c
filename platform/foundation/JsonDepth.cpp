/*
 * Bounds the nesting of JSON texts and values, and cuts an object or array into the raw texts of
 * its parts. parseJsonWithinDepth runs the library's parser with a handler that only counts depth,
 * then parses again to build the value, while splitJsonObjectWithinDepth relies on the
 * hand-written Check. The skip helpers look only for quotes, brackets and separators, so they need
 * text already known to be JSON. jsonWithinDepth measures a value that is already built, using its
 * own stack.
 */
#include "platform/foundation/JsonDepth.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

namespace {

// A parse that builds nothing and stops at the first array or object past the bound.
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Answering false makes the parser give up. With a bound of 2, the third bracket of [[[ raises
    // depth_ to 3 and ends the parse.
    bool start_object(std::size_t) override { return ++depth_ <= maxDepth_; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return ++depth_ <= maxDepth_; }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    const int maxDepth_;
    int depth_ = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// Past the string that opens at `at` (its quote), in a text known to be JSON.
std::size_t skipString(std::string_view text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '"') {
            return at + 1;
        }
    }
    return at;
}

// Past the value that starts at `at`, in a text known to be JSON.
std::size_t skipValue(std::string_view text, std::size_t at) {
    if (text[at] == '"') return skipString(text, at);
    if (text[at] != '{' && text[at] != '[') {
        while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !isSpace(text[at])) ++at;
        return at;
    }
    // One counter serves both kinds of bracket, since JSON text already pairs them correctly. In
    // [1,{"a":"]"}],2 the count goes 1, 2, 1, 0 and the result is the offset of the comma after
    // the array; the bracket inside the string is jumped over with it.
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = skipString(text, at);
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) return at + 1;
        ++at;
    }
    return at;
}

// A check that `text` is one JSON value nesting no deeper than `maxDepth`, building nothing: as
// strict as the library's parser (UTF-8 within strings, paired surrogate escapes, numbers a double
// holds, a byte-order mark at the start), and several times faster than its callbacks.
class Check {
public:
    Check(std::string_view text, int maxDepth) : t_(text), maxDepth_(maxDepth) {}
    bool whole() {
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        space();
        if (!value()) return false;
        space();
        return end();
    }

private:
    std::string_view t_;
    const int maxDepth_;
    std::size_t at_ = 0;
    int depth_ = 0;

    bool end() const { return at_ >= t_.size(); }
    unsigned char c() const { return static_cast<unsigned char>(t_[at_]); }
    void space() {
        while (!end() && (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n' || t_[at_] == '\r')) ++at_;
    }
    bool literal(std::string_view word) {
        if (t_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool hex4(unsigned& code) {
        if (at_ + 4 > t_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = t_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // A continuation byte within [low, high].
    bool cont(unsigned char low = 0x80, unsigned char high = 0xBF) {
        if (end() || c() < low || c() > high) return false;
        ++at_;
        return true;
    }
    bool string() {
        ++at_;  // the quote
        while (!end()) {
            const unsigned char b = c();
            if (b == '"') {
                ++at_;
                return true;
            }
            if (b < 0x20) return false;
            if (b == '\\') {
                ++at_;
                if (end()) return false;
                const char e = t_[at_++];
                if (e == 'u') {
                    unsigned code = 0;
                    if (!hex4(code)) return false;
                    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    }
                } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
                           e != 't') {
                    return false;
                }
                continue;
            }
            ++at_;
            if (b < 0x80) continue;
            // The second byte's range depends on the lead. After E0 and F0 a raised lower limit
            // refuses overlong forms, after ED the limit 9F refuses encoded surrogates, and after
            // F4 the limit 8F refuses code points above U+10FFFF. Leads 80 to C1 and F5 to FF
            // match no branch, so ok stays false.
            bool ok = false;
            if (b >= 0xC2 && b <= 0xDF)
                ok = cont();
            else if (b == 0xE0)
                ok = cont(0xA0) && cont();
            else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
                ok = cont() && cont();
            else if (b == 0xED)
                ok = cont(0x80, 0x9F) && cont();
            else if (b == 0xF0)
                ok = cont(0x90) && cont() && cont();
            else if (b >= 0xF1 && b <= 0xF3)
                ok = cont() && cont() && cont();
            else if (b == 0xF4)
                ok = cont(0x80, 0x8F) && cont() && cont();
            if (!ok) return false;
        }
        return false;
    }
    bool digits() {
        const std::size_t from = at_;
        while (!end() && c() >= '0' && c() <= '9') ++at_;
        return at_ > from;
    }
    bool number() {
        const std::size_t from = at_;
        if (t_[at_] == '-') ++at_;
        if (end()) return false;
        // A leading zero stands alone. For 012 the scan stops after the 0, and the caller then
        // refuses the 1 where it expects a separator or the end.
        if (t_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        bool plain = true;
        if (!end() && t_[at_] == '.') {
            ++at_;
            if (!digits()) return false;
            plain = false;
        }
        if (!end() && (t_[at_] == 'e' || t_[at_] == 'E')) {
            ++at_;
            if (!end() && (t_[at_] == '+' || t_[at_] == '-')) ++at_;
            if (!digits()) return false;
            plain = false;
        }
        // A number too large for a double is refused, as the library refuses it.
        if (plain && at_ - from <= 19) return true;
        // strtod needs a terminated string, which a view does not promise. 1e400 overflows to
        // infinity and is refused, while 1e-400 underflows and passes. Integers of up to 19
        // characters stay below 10^19, so they skip this step.
        const std::string number(t_.substr(from, at_ - from));
        return std::isfinite(std::strtod(number.c_str(), nullptr));
    }
    // Recurses through array and object, but the bound limits how far, because both raise depth_
    // and test it before they read a member. A failure leaves depth_ and at_ as they are, since
    // one false ends the whole check.
    bool value() {
        if (end()) return false;
        switch (t_[at_]) {
        case '{': return object();
        case '[': return array();
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return (t_[at_] == '-' || (t_[at_] >= '0' && t_[at_] <= '9')) && number();
        }
    }
    bool array() {
        if (++depth_ > maxDepth_) return false;
        ++at_;
        space();
        // The empty array is settled before the loop. Inside the loop a value must follow each
        // comma, so [1,] fails when value() meets the bracket.
        if (!end() && t_[at_] == ']') return ++at_, --depth_, true;
        for (;;) {
            space();
            if (!value()) return false;
            space();
            if (end()) return false;
            if (t_[at_] == ']') return ++at_, --depth_, true;
            if (t_[at_++] != ',') return false;
        }
    }
    bool object() {
        if (++depth_ > maxDepth_) return false;
        ++at_;
        space();
        if (!end() && t_[at_] == '}') return ++at_, --depth_, true;
        for (;;) {
            space();
            if (end() || t_[at_] != '"' || !string()) return false;
            space();
            if (end() || t_[at_++] != ':') return false;
            space();
            if (!value()) return false;
            space();
            if (end()) return false;
            if (t_[at_] == '}') return ++at_, --depth_, true;
            if (t_[at_++] != ',') return false;
        }
    }
};

}  // namespace

std::optional<Json> parseJsonWithinDepth(std::string_view text, int maxDepth) {
    DepthCheck check(maxDepth);
    // The counting pass comes first, so a text that is too deep is given up before any value is
    // built. The last two arguments refuse text left over after the value, and comments.
    if (!Json::sax_parse(text, &check, Json::input_format_t::json, true, false)) return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<JsonMemberTexts> splitJsonObjectWithinDepth(std::string_view text, int maxDepth) {
    // The check proves the text JSON, so the walk below needs to find only where keys and values end.
    if (!Check(text, maxDepth).whole()) return std::nullopt;
    std::size_t at = skipSpace(text, text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    JsonMemberTexts members;
    // text[at] needs no bound test here, because the check has proved that the object closes. A
    // repeated key yields one entry for each appearance.
    for (at = skipSpace(text, at + 1); text[at] != '}'; at = skipSpace(text, at)) {
        if (text[at] == ',') at = skipSpace(text, at + 1);
        const std::size_t keyStart = at;
        at = skipString(text, at);
        // Cuts off both quotes: in {"ab": 1} keyStart is 1 and at has become 5, so the key is the
        // 2 characters from offset 2. The value's text then starts at offset 7.
        const std::string_view key = text.substr(keyStart + 1, at - keyStart - 2);
        // A key with an escape is unescaped by the library; the others are their own text.
        std::string name = key.find('\\') == std::string_view::npos
                               ? std::string(key)
                               : Json::parse(text.substr(keyStart, at - keyStart)).get<std::string>();
        const std::size_t start = skipSpace(text, skipSpace(text, at) + 1);  // past the colon
        at = skipValue(text, start);
        members.emplace_back(std::move(name), std::string(text.substr(start, at - start)));
    }
    return members;
}

// The views point into the caller's text and are valid only as long as it is. No byte-order mark
// is skipped here, so only white space may come before the array.
std::optional<std::vector<std::string_view>> jsonArrayElementTexts(std::string_view text) {
    std::size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '[') return std::nullopt;
    std::vector<std::string_view> elements;
    for (at = skipSpace(text, at + 1); at < text.size() && text[at] != ']'; at = skipSpace(text, at)) {
        if (text[at] == ',') at = skipSpace(text, at + 1);
        const std::size_t start = at;
        at = skipValue(text, start);
        elements.push_back(text.substr(start, at - start));
    }
    return elements;
}

bool jsonWithinDepth(const Json& value, int maxDepth) {
    // Each entry pairs a value with the number of containers around it. For {"a":[]} and a bound
    // of 1, the object passes as depth 1 and the array, though empty, fails as depth 2.
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item->is_structured()) continue;
        if (depth + 1 > maxDepth) return false;
        for (const auto& child : *item) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace foundation
