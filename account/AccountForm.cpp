#include "account/AccountForm.h"

#include "platform/foundation/Expand.h"

namespace AccountForm {

namespace {

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;     // Latin-1 capitals
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

}  // namespace

std::string lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = text::decodeUtf8(text, pos);
        const char32_t l = lower(c);
        if (l == c)
            out.append(text.substr(start, pos - start));  // invalid bytes pass through unchanged
        else
            text::appendUtf8(out, l);
    }
    return out;
}

Result check(std::string_view typedEmail, std::string_view typedPassword) {
    Result result{lowercased(typedEmail), std::string(typedPassword), std::nullopt};
    const std::size_t length = text::utf16Length(typedPassword);
    if (result.email.empty())
        result.message = kEmptyEmail;
    else if (result.password.empty())
        result.message = kEmptyPassword;
    else if (!Expand::isMatcEmailWithString(result.email))
        result.message = kInvalidEmail;
    else if (length < kMinPasswordLength || length > kMaxPasswordLength)
        result.message = kPasswordLength;
    return result;
}

}  // namespace AccountForm
