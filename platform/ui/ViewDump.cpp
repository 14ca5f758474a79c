/*
 * Prints a view tree as indented text, and holds the helpers that format its numbers, rectangles
 * and texts. dumpViewTree reserves room from a count of the tree, then dumpInto walks it depth
 * first, each view appending its line to one shared string. quoted adds the quote-level escapes
 * before escapeControls rewrites control characters and bytes that do not decode as UTF-8.
 */
#include "platform/ui/ViewDump.h"

#include <charconv>
#include <optional>
#include <utility>

#include "platform/ui/View.h"

namespace ui {

namespace dump {

std::string number(double value) {
    char buf[32];
    // As "%g": six significant digits, no "-0".
    const auto r = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so r.ptr marks the end. Six digits with sign, point and
    // exponent stay well within 32 bytes.
    return std::string(buf, r.ptr);
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// "\u001b", "\u202e": four hex digits.
void appendEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// The code point of the well-formed UTF-8 sequence at `text[i]` and its length; none for a byte
// that does not begin one (a stray continuation byte, an overlong form, a surrogate, a point
// past U+10FFFF, a sequence cut short).
std::optional<std::pair<unsigned, std::size_t>> decode(std::string_view text, std::size_t i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and fail
    // the range tests.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    std::size_t length;
    unsigned code, least;
    // 0xC0 and 0xC1 could begin only overlong forms, and 0xF5 upward only points past U+10FFFF.
    // `least` is the smallest point that needs the length.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return std::nullopt;
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        // E2 80 AE: 0x2, then 0x80, then 0x202E.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Catches what the lead byte lets through: E0 80 80 gives 0, below 0x800, and ED A0 80 gives
    // the surrogate 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return std::pair{code, length};
}

// The marks and embeddings that change which way a line reads, and the line separator that
// breaks it.
bool turnsOrBreaksLine(unsigned code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || code == 0x2028 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string escapeControls(std::string_view text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !(keepNewlines && c == '\n')) || c == 0x7F)
                appendEscape(out, c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        const auto point = decode(text, i);
        // Only the one byte is consumed, so the bytes after it are examined afresh: E2 41 becomes
        // \xe2 followed by A.
        if (!point) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        const auto [code, length] = *point;
        if (code <= 0x9F || turnsOrBreaksLine(code))
            appendEscape(out, code);  // U+0080 to U+009F
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// The order matters: escaping backslashes after escapeControls would double those it writes.
// Newlines are already a backslash and an n by then, so none is left for it.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
    return escapeControls(out, false);
}

std::string rect(const Rect& r) {
    return "(" + number(r.x) + "," + number(r.y) + "," + number(r.width) + "," + number(r.height) + ")";
}

}  // namespace dump

namespace {

// The filters apply to subviews, so the root is printed even when hidden. A skipped view takes its
// whole subtree with it.
void dumpInto(const View& view, const DumpOptions& options, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += view.className();
    out += ' ';
    out += dump::rect(view.frame());
    view.describe(out);
    out += '\n';
    for (const auto& sub : view.subviews()) {
        if (!options.includeHidden && sub->isHidden()) continue;
        if (!options.includeInternal && view.isInternalSubview(*sub)) continue;
        dumpInto(*sub, options, depth + 1, out);
    }
}

std::size_t countViews(const View& v) {
    std::size_t n = 1;
    for (const auto& sub : v.subviews()) n += countViews(*sub);
    return n;
}

}  // namespace

std::string dumpViewTree(const View& root, const DumpOptions& options) {
    std::string out;
    // An estimate that only saves reallocations: it counts filtered views too, and longer lines
    // still make the string grow.
    out.reserve(countViews(root) * 96);
    dumpInto(root, options, 0, out);
    return out;
}

}  // namespace ui
