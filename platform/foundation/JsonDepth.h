#pragma once
// Bounds on how deeply stored JSON nests (arrays and objects in one another; a scalar at the top
// is depth 0, `{}` depth 1), checked without recursion, so that a hostile file can neither
// overflow the stack of a later write (which recurses) nor be kept.
#include <optional>
#include <string_view>

#include "platform/foundation/Json.h"

namespace foundation {

// No stored file nests deeper than a record may.
constexpr int kMaxStoredJsonDepth = 64;

// The value `text` holds, or none when it is not JSON or nests deeper than `maxDepth` (checked
// before anything is built).
std::optional<Json> parseJsonWithinDepth(std::string_view text, int maxDepth = kMaxStoredJsonDepth);
// Whether `value` nests no deeper than `maxDepth`.
bool jsonWithinDepth(const Json& value, int maxDepth = kMaxStoredJsonDepth);

}  // namespace foundation
