#include "core/records/RecordMapping.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace records {
using foundation::Json;

namespace {

// Plain JSON values (dictionaries, list elements) are copied, compared and written recursively;
// deeper values are not taken, so that no reply can exhaust the stack.
constexpr int kMaxValueDepth = 64;

bool withinDepth(const Json& value, int depth) {
    if (!value.is_structured()) return true;
    if (depth <= 0) return false;
    for (const auto& child : value)
        if (!withinDepth(child, depth - 1)) return false;
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class I>
I clampToInteger(double v) {
    if (std::isnan(v)) return 0;
    constexpr double upper = static_cast<double>(std::numeric_limits<I>::max());
    constexpr double lower = static_cast<double>(std::numeric_limits<I>::min());
    if (v >= upper) return std::numeric_limits<I>::max();
    if (v <= lower) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

double finite(double v) {
    if (std::isnan(v)) return 0;
    constexpr double max = std::numeric_limits<double>::max();
    return v > max ? max : (v < -max ? -max : v);
}

float toFloat(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    return static_cast<float>(v > max ? max : (v < -max ? -max : v));
}

std::string numberText(double v) {
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e15)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
T& at(const Field& f, void* record) {
    return *static_cast<T*>(f.member(record));
}
template <class T>
const T& at(const Field& f, const void* record) {
    return *static_cast<const T*>(f.member(const_cast<void*>(record)));
}

void fillRecordList(const Field& f, void* record, const Json& array) {
    void* member = f.member(record);
    const ElementOps& ops = *f.element;
    const RecordClass& cls = ops.elementClass();
    ops.make(member, array.size());
    // Elements that are not objects cannot be records of the element class and are skipped.
    for (const auto& element : array)
        if (element.is_object()) fill(cls, ops.append(member), element);
}

void fillField(const Field& f, void* record, const Json& v) {
    switch (f.kind) {
        case Kind::Text:
            if (auto t = textOf(v)) at<std::optional<std::string>>(f, record) = std::move(*t);
            break;
        case Kind::Int64:
            if (auto n = integerOf(v)) at<std::int64_t>(f, record) = *n;
            break;
        case Kind::Int32:
            if (auto n = integerOf(v)) {
                constexpr auto lo = std::numeric_limits<std::int32_t>::min();
                constexpr auto hi = std::numeric_limits<std::int32_t>::max();
                at<std::int32_t>(f, record) = static_cast<std::int32_t>(*n < lo ? lo : (*n > hi ? hi : *n));
            }
            break;
        case Kind::Double:
            if (auto d = realOf(v)) at<double>(f, record) = *d;
            break;
        case Kind::Float:
            if (auto d = realOf(v)) at<float>(f, record) = toFloat(*d);
            break;
        case Kind::Bool:
            if (auto b = boolOf(v)) at<bool>(f, record) = *b;
            break;
        case Kind::Date:
            if (v.is_primitive()) at<std::optional<RecordDate>>(f, record).emplace(JsonValue(v));
            break;
        case Kind::Dictionary:
            if (v.is_object() && withinDepth(v, kMaxValueDepth)) at<std::optional<JsonValue>>(f, record).emplace(v);
            break;
        case Kind::Record:
            if (v.is_object()) fill(f.element->elementClass(), f.element->make(f.member(record), 0), v);
            break;
        case Kind::RecordList:
            if (v.is_array()) fillRecordList(f, record, v);
            break;
        case Kind::ValueList:
            if (v.is_array() && withinDepth(v, kMaxValueDepth)) {
                auto& list = at<std::optional<std::vector<JsonValue>>>(f, record).emplace();
                list.reserve(v.size());
                for (const auto& element : v) list.emplace_back(element);
            }
            break;
    }
}

Json writeRecord(const RecordClass& cls, const void* record, bool full);

Json writeList(const Field& f, const void* record, bool full) {
    const void* member = f.member(const_cast<void*>(record));
    const ElementOps& ops = *f.element;
    const RecordClass& cls = ops.elementClass();
    const std::size_t n = ops.count(member);
    Json out = Json::array();
    out.get_ref<Json::array_t&>().reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(writeRecord(cls, ops.at(member, i), full));
    return out;
}

// The value of one field, or none when it is absent.
std::optional<Json> writeField(const Field& f, const void* record, bool full) {
    switch (f.kind) {
        case Kind::Text: {
            const auto& t = at<std::optional<std::string>>(f, record);
            if (t) return Json(*t);
            return std::nullopt;
        }
        case Kind::Int64:
            return Json(at<std::int64_t>(f, record));
        case Kind::Int32:
            return Json(at<std::int32_t>(f, record));
        case Kind::Double:
            return Json(at<double>(f, record));
        case Kind::Float:
            return Json(static_cast<double>(at<float>(f, record)));
        case Kind::Bool:
            return Json(at<bool>(f, record) ? 1 : 0);
        case Kind::Date: {
            const auto& d = at<std::optional<RecordDate>>(f, record);
            if (d) return d->raw().json();
            return std::nullopt;
        }
        case Kind::Dictionary: {
            const auto& d = at<std::optional<JsonValue>>(f, record);
            if (d) return d->json();
            return std::nullopt;
        }
        case Kind::Record: {
            const void* nested = f.element->at(f.member(const_cast<void*>(record)), 0);
            if (nested) return writeRecord(f.element->elementClass(), nested, full);
            return std::nullopt;
        }
        case Kind::RecordList:
            if (f.element->present(f.member(const_cast<void*>(record)))) return writeList(f, record, full);
            return std::nullopt;
        case Kind::ValueList: {
            const auto& list = at<std::optional<std::vector<JsonValue>>>(f, record);
            if (!list) return std::nullopt;
            Json out = Json::array();
            for (const auto& element : *list) out.push_back(element.json());
            return out;
        }
    }
    return std::nullopt;
}

Json writeRecord(const RecordClass& cls, const void* record, bool full) {
    Json out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    if (!full) {
        const auto* id = cls.objectId(const_cast<void*>(record));
        if (*id) members.emplace("id", **id);
    }
    for (const Field& f : cls.fields) {
        std::optional<Json> value = writeField(f, record, full);
        if (value)
            members.emplace(std::string(f.name), std::move(*value));
        else if (full)
            members.emplace(std::string(f.name), "");
    }
    return out;
}

}  // namespace

const Field* RecordClass::field(std::string_view fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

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
        if (value < (min + d) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - d;
    }
    if (overflow) return negative ? min : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    return value == min ? std::numeric_limits<std::int64_t>::max() : -value;
}

double leadingReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissa = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
    }
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == '.')) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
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
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return numberText(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> integerOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
            return value.get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            const auto u = value.get<std::uint64_t>();
            constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return static_cast<std::int64_t>(u > max ? max : u);
        }
        case Json::value_t::number_float:
            return clampToInteger<std::int64_t>(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::string:
            return leadingInteger(value.get_ref<const std::string&>());
        default:
            return std::nullopt;
    }
}

std::optional<double> realOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
            return static_cast<double>(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return finite(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? 1.0 : 0.0;
        case Json::value_t::string:
            return leadingReal(value.get_ref<const std::string&>());
        default:
            return std::nullopt;
    }
}

std::optional<bool> boolOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0;
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            if (s.empty()) return false;
            const char c = s[0];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default:
            return std::nullopt;
    }
}

bool isObject(const Json& value) { return value.is_object(); }

void fill(const RecordClass& cls, void* record, const Json& object) {
    if (!object.is_object()) return;
    const auto& members = object.get_ref<const Json::object_t&>();
    for (const Field& f : cls.fields) {
        const auto it = members.find(f.name);
        if (it == members.end() || it->second.is_null()) continue;
        if (f.assign)
            f.assign(record, it->second);
        else
            fillField(f, record, it->second);
    }
    if (const auto it = members.find(std::string_view("id")); it != members.end())
        if (auto t = textOf(it->second)) *cls.objectId(record) = std::move(*t);
}

Json toDictionary(const RecordClass& cls, const void* record) { return writeRecord(cls, record, false); }

Json toFullDictionary(const RecordClass& cls, const void* record) { return writeRecord(cls, record, true); }

}  // namespace records
