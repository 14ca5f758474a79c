/*
 * Implements a holder of one JSON value behind a unique_ptr. Reading, copying and comparing go
 * through json(), so a moved-from holder, whose pointer is null, behaves as JSON null.
 */
#include "core/records/JsonValue.h"

#include <nlohmann/json.hpp>

#include "core/records/RecordMapping.h"

namespace records {
using foundation::Json;

namespace {
const Json& nullJson() {
    // Static, so that const reads of a moved-from holder have a lasting object to refer to.
    static const Json null;
    return null;
}
}  // namespace

JsonValue::JsonValue() : value_(std::make_unique<Json>()) {}
JsonValue::JsonValue(const Json& value) : value_(std::make_unique<Json>(value)) {}
JsonValue::JsonValue(Json&& value) : value_(std::make_unique<Json>(std::move(value))) {}
JsonValue::JsonValue(std::string text) : value_(std::make_unique<Json>(std::move(text))) {}
JsonValue::JsonValue(const char* text) : value_(std::make_unique<Json>(text)) {}
JsonValue::JsonValue(const JsonValue& other) : value_(std::make_unique<Json>(other.json())) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
// Defaulted here, not in the header, because destroying the unique_ptr needs the complete Json
// type.
JsonValue::~JsonValue() = default;

JsonValue& JsonValue::operator=(const JsonValue& other) {
    // The copy is made before the old value is released, so a failed allocation leaves this object
    // unchanged.
    if (this != &other) value_ = std::make_unique<Json>(other.json());
    return *this;
}

const Json& JsonValue::json() const { return value_ ? *value_ : nullJson(); }

Json& JsonValue::json() {
    // The caller may write through the reference, so a moved-from holder first gets its own null
    // value.
    if (!value_) value_ = std::make_unique<Json>();
    return *value_;
}

std::optional<std::string> JsonValue::text() const {
    const Json& v = json();
    if (v.is_string() || v.is_number()) return textOf(v);
    return std::nullopt;
}

// Compares the values, not the pointers: a moved-from holder equals a default-constructed one.
bool JsonValue::operator==(const JsonValue& other) const { return json() == other.json(); }

}  // namespace records
