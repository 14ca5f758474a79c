#pragma once
// String and data helpers: the password digest, hexadecimal colour numbers, the e-mail test,
// UUID text and Base64.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Expand {

// 32 lowercase hex digits of the MD5 of the first L bytes of the UTF-8 text, where L is the
// text's length in UTF-16 code units (the whole text when it is ASCII).
std::string MD5Hash(std::string_view text);

// The text scanned as an unsigned 32-bit hexadecimal number (white space, optional 0x, digits);
// 1 for an empty or absent text, 0 when no hex number starts it. More than 32 bits clamp to
// 0xFFFFFFFF.
std::int64_t HexFromString(const std::optional<std::string>& text);

// Whole-text e-mail test; runs in linear time.
bool isMatcEmailWithString(const std::optional<std::string>& text);

// A new random UUID: 36 upper-case characters in 8-4-4-4-12 groups.
std::string GUID();

// Standard Base64 with padding and no line breaks; "" for no bytes.
std::string base64Encoding(std::string_view bytes);

}  // namespace Expand

namespace text {

// Length in UTF-16 code units of UTF-8 text (an invalid byte counts as one unit).
std::size_t utf16Length(std::string_view utf8);
// Byte offset in `utf8` where UTF-16 unit `units` begins (clamped to the text's end; a unit
// inside a surrogate pair rounds up to the code point's end).
std::size_t utf8Offset(std::string_view utf8, std::size_t units);
// The part of `utf8` covering UTF-16 units [location, location + length).
std::string substringUtf16(std::string_view utf8, std::size_t location, std::size_t length);
// Decodes one code point at `pos`, advancing it; invalid bytes decode as themselves.
char32_t decodeUtf8(std::string_view utf8, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace text
