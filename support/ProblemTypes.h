#pragma once
// The problem types of a form (the feedback form, the error report): a resource of the package
// holding a JSON array of {"name", "id"} objects, and the request number made of a chosen id.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/JsonValue.h"

namespace ProblemTypes {

struct List {
    std::vector<std::string> names;
    std::vector<records::JsonValue> ids;  // parallel to names: a string or a number as in the file
};

// The types of resource NAME.json in the file's order. An entry whose name or id is neither a
// string nor a number is skipped; a missing or unreadable file, or one that is not an array,
// gives none.
List read(const std::string& resource);

// The id's text form: a string as it is, a number as its decimal text.
std::string idText(const records::JsonValue& id);

// The id as a request number within [low, high]: a number in the file is taken as is (clamped,
// fractions cut), a string is scanned as leading blanks, an optional sign and decimal digits
// (clamped when beyond the range); anything else gives 0.
std::int64_t requestNumber(const records::JsonValue& id, std::int64_t low, std::int64_t high);

}  // namespace ProblemTypes
