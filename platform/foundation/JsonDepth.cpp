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
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return ++depth_ <= maxDepth_; }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    const int maxDepth_;
    int depth_ = 0;
};

}  // namespace

std::optional<Json> parseJsonWithinDepth(std::string_view text, int maxDepth) {
    DepthCheck check(maxDepth);
    if (!Json::sax_parse(text, &check, Json::input_format_t::json, true, false)) return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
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
