#include "platform/ui/ViewDump.h"

#include <charconv>

#include "platform/ui/View.h"

namespace ui {

namespace dump {

std::string number(double value) {
    char buf[32];
    // As "%g": six significant digits, no "-0".
    const auto r = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

namespace {
void appendEscape(std::string& out, unsigned code) {
    static const char* hex = "0123456789abcdef";
    out += "\\u00";
    out += hex[code >> 4];
    out += hex[code & 0xF];
}
}  // namespace

std::string escapeControls(std::string_view text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && !(keepNewlines && c == '\n')) || c == 0x7F) {
            appendEscape(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            appendEscape(out, static_cast<unsigned char>(text[++i]));  // U+0080 to U+009F
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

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
    out.reserve(countViews(root) * 96);
    dumpInto(root, options, 0, out);
    return out;
}

}  // namespace ui
