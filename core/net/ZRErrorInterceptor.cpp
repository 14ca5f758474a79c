/*
 * Turns an error envelope into an error value and supplies the fixed error for unusable replies.
 * The message alone decides: without a non-empty text the result is success, whatever error_code
 * holds.
 */
#include "core/net/ZRErrorInterceptor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/records/ScalarConversions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"

foundation::Status ZRErrorInterceptor::searchError(const foundation::Json& reply) {
    if (!reply.is_object()) return {};
    const auto message = reply.find("error_message");
    if (message == reply.end() || !message->is_string()) return {};
    const auto& text = message->get_ref<const std::string&>();
    if (text.empty()) return {};

    std::int64_t code = 0;
    if (const auto c = reply.find("error_code"); c != reply.end()) code = records::integerOf(*c).value_or(0);
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Codes are limited to the 32-bit range, so 3000000000 becomes 2147483647; a missing or
    // unreadable code stays 0.
    return foundation::Error{ZRNetworkRequestErrorDomain, std::clamp(code, lo, hi), text};
}

foundation::Error ZRErrorInterceptor::serverError() {
    return {ZRNetworkServerErrorDomain, 1001, "网络连接失败,请检查网络连接"};
}
