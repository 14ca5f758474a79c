#pragma once
// A JSON value held by a record (a dictionary field, an element of a list of plain values, the raw
// form of a date). It is copied deeply, and holding one needs only the forward JSON header.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace records {

class JsonValue {
public:
    JsonValue();  // JSON null
    explicit JsonValue(const foundation::Json& value);
    explicit JsonValue(foundation::Json&& value);
    explicit JsonValue(std::string text);
    explicit JsonValue(const char* text);
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    const foundation::Json& json() const;
    foundation::Json& json();

    // A string unchanged, a number as its decimal text; none for other values.
    std::optional<std::string> text() const;

    bool operator==(const JsonValue& other) const;

private:
    std::unique_ptr<foundation::Json> value_;  // null after a move: reads as JSON null
};

}  // namespace records
