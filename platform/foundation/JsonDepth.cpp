#include "platform/foundation/JsonDepth.h"

#include <cstddef>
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
    bool start_object(std::size_t) override { return ++depth_ <= maxDepth_; }
    bool key(string_t& name) override {
        if (depth_ == 1 && keys_) keys_->push_back(std::move(name));
        return true;
    }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return ++depth_ <= maxDepth_; }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

    // Collects the keys of the top object, in order.
    void collectKeys(std::vector<std::string>* keys) { keys_ = keys; }

private:
    const int maxDepth_;
    int depth_ = 0;
    std::vector<std::string>* keys_ = nullptr;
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

}  // namespace

std::optional<Json> parseJsonWithinDepth(std::string_view text, int maxDepth) {
    DepthCheck check(maxDepth);
    if (!Json::sax_parse(text, &check, Json::input_format_t::json, true, false)) return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<JsonMemberTexts> splitJsonObjectWithinDepth(std::string_view text, int maxDepth) {
    // The check proves the text JSON (so the walk below needs to find only where values end) and
    // gives the keys unescaped.
    std::vector<std::string> keys;
    DepthCheck check(maxDepth);
    check.collectKeys(&keys);
    if (!Json::sax_parse(text, &check, Json::input_format_t::json, true, false)) return std::nullopt;
    JsonMemberTexts members;
    members.reserve(keys.size());
    std::size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    ++at;
    for (std::string& key : keys) {
        at = skipSpace(text, at);
        if (text[at] == ',') at = skipSpace(text, at + 1);
        at = skipSpace(text, skipString(text, at));  // the key, then the colon
        const std::size_t start = skipSpace(text, at + 1);
        at = skipValue(text, start);
        members.emplace_back(std::move(key), std::string(text.substr(start, at - start)));
    }
    return members;
}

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
