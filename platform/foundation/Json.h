#pragma once
// JSON values are nlohmann::json; headers that only pass them around include this forward form.
#include <nlohmann/json_fwd.hpp>

namespace foundation {
using Json = nlohmann::json;
}
