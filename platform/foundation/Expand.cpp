/*
 * Text helpers: UTF-8 decoding with lengths and offsets counted in UTF-16 units, and on top of it
 * hashing, hexadecimal parsing, an e-mail form check, identifiers and Base64. The length, offset
 * and e-mail functions all step through text with decodeUtf8(), so they agree on what one
 * character is, malformed bytes included. The e-mail check asks ICU, loaded at run time, about a
 * first character beyond ASCII; the other checks are plain ASCII comparisons.
 */
#include "platform/foundation/Expand.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unicode/uchar.h>

#include <array>
#include <cstdio>
#include <random>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedLibrary.h"

namespace text {

// Decodes the character at `pos`, which must be below s.size(), and moves `pos` past it. A byte
// that starts no complete sequence is returned as its own value and moves `pos` by one, so a
// caller's loop always advances.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    auto cont = [&](std::size_t i) -> int {
        if (pos + i >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[pos + i]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int need = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return b0;
    }
    for (int i = 1; i <= need; ++i) {
        const int c = cont(static_cast<std::size_t>(i));
        if (c < 0) {
            ++pos;
            return b0;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC,
        // the euro sign.
        cp = (cp << 6) | static_cast<char32_t>(c);
    }
    pos += static_cast<std::size_t>(need) + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    // Code points from 0x10000 on take a surrogate pair in UTF-16, hence two units.
    for (std::size_t pos = 0; pos < s.size();) n += decodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
    return n;
}

// Gives the byte offset after `units` UTF-16 units, or the text's size if it is shorter. A
// character is never split: one unit into a four-byte character already gives the offset after it.
std::size_t utf8Offset(std::string_view s, std::size_t units) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < s.size() && n < units) n += decodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
    return pos;
}

std::string substringUtf16(std::string_view s, std::size_t location, std::size_t length) {
    const std::size_t begin = utf8Offset(s, location);
    const std::size_t end = utf8Offset(s, location + length);
    return std::string(s.substr(begin, end - begin));
}

}  // namespace text

namespace Expand {

std::string MD5Hash(std::string_view textIn) {
    const std::size_t units = text::utf16Length(textIn);
    // Hashes as many bytes as the text has UTF-16 units: all of an ASCII text, but only the first
    // byte of "é", which has two bytes and one unit. Counting otherwise would change the hashes of
    // non-ASCII text.
    const std::size_t n = units < textIn.size() ? units : textIn.size();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(textIn.data(), n, digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Reads leading hexadecimal digits after optional white space and "0x", stopping at the first
// other character: " 0x1Fz" gives 31. Missing or empty text gives 1, while text without digits
// gives 0.
std::int64_t HexFromString(const std::optional<std::string>& textOpt) {
    if (!textOpt || textOpt->empty()) return 1;
    const std::string& s = *textOpt;
    std::size_t i = 0;
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int v = hexValue(s[i]);
        if (v < 0) break;
        value = value * 16 + static_cast<unsigned>(v);
        // Held at the 32-bit maximum in every round, so the next multiplication by 16 cannot
        // overflow 64 bits however long the text is.
        if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
    }
    return static_cast<std::int64_t>(value);
}

namespace {
bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isSeparator(char c) { return c == '-' || c == '_' || c == '.'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Lower-case letters and digits with single "-", "_" or "." each followed by a letter or digit
// (the form of `([a-z0-9]*[-_.]?[a-z0-9]+)*`); `nonEmpty` for the `+` form.
bool isDottedRun(std::string_view s, bool nonEmpty) {
    if (s.empty()) return !nonEmpty;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (isLowerAlnum(c)) continue;
        if (!isSeparator(c)) return false;
        // Looking one character ahead refuses both a doubled separator ("a--b") and one at the end
        // ("a-"); one at the start passes.
        if (i + 1 >= s.size() || !isLowerAlnum(s[i + 1])) return false;
    }
    return true;
}

bool isLowerRun(std::string_view s, std::size_t minLen, std::size_t maxLen) {
    if (s.size() < minLen || s.size() > maxLen) return false;
    for (char c : s)
        if (!isLower(c)) return false;
    return true;
}

// The two character properties the word check needs beyond ASCII, from ICU's common library,
// opened the first time they are asked for. ICU's names carry its version ("u_charType_72").
#define VELLORA_ICU_TEXT(x) #x
// The extra step lets the argument expand before it is quoted; quoting it directly would give the
// macro's own name without ICU's version.
#define VELLORA_ICU_NAME(x) VELLORA_ICU_TEXT(x)
// The decltypes only take the functions' types, without calling them, so these declarations need
// no link to ICU.
struct UnicodeProperties {
    decltype(&::u_hasBinaryProperty) hasBinaryProperty = nullptr;
    decltype(&::u_charType) charType = nullptr;
};

// The outcome is kept for the life of the process: a failed load is logged once and answers null
// from then on. The library object is static because the two pointers lead into it.
const UnicodeProperties* unicodeProperties() {
    static const UnicodeProperties* const loaded = []() -> const UnicodeProperties* {
        static const foundation::SharedLibrary icu("libicuuc.so." VELLORA_ICU_NAME(U_ICU_VERSION_MAJOR_NUM));
        static UnicodeProperties properties;
        properties.hasBinaryProperty =
            reinterpret_cast<decltype(properties.hasBinaryProperty)>(icu.symbol(VELLORA_ICU_NAME(u_hasBinaryProperty)));
        properties.charType = reinterpret_cast<decltype(properties.charType)>(icu.symbol(VELLORA_ICU_NAME(u_charType)));
        if (properties.hasBinaryProperty && properties.charType) return &properties;
        foundation::log("text: no Unicode properties beyond ASCII: " + icu.error());
        return nullptr;
    }();
    return loaded;
}
#undef VELLORA_ICU_NAME
#undef VELLORA_ICU_TEXT

// A word character as \w matches it in a regular expression: a letter of any script or case
// (the Alphabetic property, so also letter numbers such as U+3007), a mark, a decimal digit,
// connector punctuation such as "_", and the two joiners. Without ICU, only ASCII ones.
bool isWordCodePoint(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_';
    const UnicodeProperties* icu = unicodeProperties();
    if (!icu) return false;
    const auto c = static_cast<UChar32>(cp);
    if (icu->hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    // charType gives a category number; U_MASK turns it into a bit, so one test covers marks,
    // decimal digits and connectors.
    return (U_MASK(icu->charType(c)) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0 || c == 0x200C || c == 0x200D;
}
}  // namespace

// The first character may be any word character, such as "É"; the rest up to the first "@" must be
// lower-case ASCII letters, digits and single separators, and may be empty. Upper-case letters
// after the first character therefore fail.
bool isMatcEmailWithString(const std::optional<std::string>& textOpt) {
    if (!textOpt || textOpt->empty()) return false;
    const std::string_view s = *textOpt;
    std::size_t pos = 0;
    const char32_t first = text::decodeUtf8(s, pos);
    if (!isWordCodePoint(first)) return false;
    const std::size_t at = s.find('@', pos);
    if (at == std::string_view::npos) return false;
    if (!isDottedRun(s.substr(pos, at - pos), false)) return false;
    const std::string_view domain = s.substr(at + 1);
    // The domain ends in ".xx" (2 to 5 letters), optionally followed by ".y" (1 or 2 letters);
    // try each split, each check linear.
    auto tryTail = [&](std::size_t tldLen, std::size_t extraLen) {
        // Length of the ending with its dots: for "b.com.x", lengths 3 and 1 give 1 + 3 + 1 + 1 =
        // 6, which leaves "b" as the head. The check below keeps at least one character for the
        // head and the substr calls in range.
        const std::size_t tail = 1 + tldLen + (extraLen ? 1 + extraLen : 0);
        if (domain.size() < tail + 1) return false;
        const std::string_view head = domain.substr(0, domain.size() - tail);
        std::string_view rest = domain.substr(domain.size() - tail);
        if (rest[0] != '.' || !isLowerRun(rest.substr(1, tldLen), tldLen, tldLen)) return false;
        if (extraLen) {
            rest = rest.substr(1 + tldLen);
            if (rest[0] != '.' || !isLowerRun(rest.substr(1), extraLen, extraLen)) return false;
        }
        return isDottedRun(head, true);
    };
    for (std::size_t tld = 2; tld <= 5; ++tld) {
        if (tryTail(tld, 0) || tryTail(tld, 1) || tryTail(tld, 2)) return true;
    }
    return false;
}

std::string GUID() {
    std::array<unsigned char, 16> b{};
    // Only 1 means success; on any other answer the bytes come from the system's random device
    // instead.
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
        std::random_device rd;
        for (auto& x : b) x = static_cast<unsigned char>(rd());
    }
    // Marks a version 4 UUID: the high half of byte 6 becomes 4 (0xAB turns into 0x4B), and the
    // top two bits of byte 8 become 10 (0xFF turns into 0xBF).
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    // 32 digits and 4 hyphens; Device::identifierForVendor() accepts a stored identifier only at
    // this length.
    return std::string(out, 36);
}

std::string base64Encoding(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size, since size - 2 would wrap around for inputs under two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The lone byte goes on top so the same shifts apply: "M" (0x4D) gives 19 and 16, hence
        // "TQ==".
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

}  // namespace Expand
