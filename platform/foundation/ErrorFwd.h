#pragma once
// The error and the outcome types by name, for headers that only declare functions and
// completions taking them; code that makes, keeps or reads an error includes Error.h or Result.h.
#include <optional>

namespace foundation {

struct Error;
using OptionalError = std::optional<Error>;

template <class T>
class Result;
using Status = Result<void>;

}  // namespace foundation
