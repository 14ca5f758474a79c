#pragma once
// Conversions between JSON scalars and the scalar kinds of the records, shared by the record
// filler, the records' own setters and their callers; the leading numeric text of a string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace records {

// A string unchanged; a number as its decimal text (integral values without a fraction); a boolean
// as "1" or "0"; none for null, objects and arrays.
std::optional<std::string> textOf(const foundation::Json& value);
// A number or boolean by its value (clamped to the range), a string by its leading numeric text;
// none for null, objects and arrays.
std::optional<std::int64_t> integerOf(const foundation::Json& value);
std::optional<double> realOf(const foundation::Json& value);
// A number or boolean: not zero; a string: a first character "Y", "y", "T", "t" or "1" to "9".
std::optional<bool> boolOf(const foundation::Json& value);
// The value of the leading numeric text (after white space: sign, digits, fraction, exponent), 0
// when there is none.
std::int64_t leadingInteger(std::string_view text);
double leadingReal(std::string_view text);

}  // namespace records
