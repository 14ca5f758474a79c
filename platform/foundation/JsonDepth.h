#pragma once
// Bounds on how deeply stored JSON nests (arrays and objects in one another; a scalar at the top
// is depth 0, `{}` depth 1), checked without recursion, so that a hostile file can neither
// overflow the stack of a later write (which recurses) nor be kept.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

namespace foundation {

// No stored file nests deeper than a record may.
constexpr int kMaxStoredJsonDepth = 64;

// The value `text` holds, or none when it is not JSON or nests deeper than `maxDepth` (checked
// before anything is built).
std::optional<Json> parseJsonWithinDepth(std::string_view text, int maxDepth = kMaxStoredJsonDepth);
// The members of the object `text` holds, in the text's order, each value as its text (none is
// built), or none when `text` is not a JSON object or nests deeper than `maxDepth`. A value's text
// parses to the value the whole text holds under its key.
using JsonMemberTexts = std::vector<std::pair<std::string, std::string>>;
std::optional<JsonMemberTexts> splitJsonObjectWithinDepth(std::string_view text, int maxDepth = kMaxStoredJsonDepth);
// The texts of the elements of the array `text` holds, in order, for a text known to be JSON (a
// value's text from splitJsonObjectWithinDepth); none when it holds no array.
std::optional<std::vector<std::string_view>> jsonArrayElementTexts(std::string_view text);
// Whether `value` nests no deeper than `maxDepth`.
bool jsonWithinDepth(const Json& value, int maxDepth = kMaxStoredJsonDepth);

}  // namespace foundation
