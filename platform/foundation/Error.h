#pragma once
// An error with a domain, a code and a message; failures travel as values of this type.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace foundation {

struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::string message;

    bool operator==(const Error&) const = default;
};

}  // namespace foundation
