/*
 * Decides by scheme whether a returning URL belongs to a service, and fills the response only when
 * it does.
 */
#include "platform/services/ShareTypes.h"

#include <charconv>

#include "platform/services/URLOpener.h"

namespace services::detail {

bool takeReturnURL(const std::string& url, const std::string& returnScheme, ShareResponse& response) {
    if (returnScheme.empty()) return false;
    std::string expected = returnScheme;
    for (char& c : expected) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (URLOpener::schemeOf(url) != expected) return false;
    response.url = url;
    response.errorCode = 0;
    const std::string code = URLOpener::queryValue(url, "errorCode");
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    // The number must fill the whole value: "12" gives 12, while "12x", an empty text or one too
    // large for int leaves 0.
    if (ec == std::errc() && end == code.data() + code.size() && !code.empty()) response.errorCode = value;
    return true;
}

}  // namespace services::detail
