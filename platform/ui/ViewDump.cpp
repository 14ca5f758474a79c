#include "platform/ui/ViewDump.h"

#include <cstdio>

#include "platform/ui/View.h"

namespace ui {

namespace dump {

std::string number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return buf;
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
    return out;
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

}  // namespace

std::string dumpViewTree(const View& root, const DumpOptions& options) {
    std::string out;
    dumpInto(root, options, 0, out);
    return out;
}

}  // namespace ui
