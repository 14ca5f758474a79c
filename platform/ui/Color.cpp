/*
 * Builds colours from byte-scaled or packed values and writes them as hex text; components are
 * clamped in toString, not on construction.
 */
#include "platform/ui/Color.h"

#include <cmath>

namespace ui {

Color Color::rgb255(double red, double green, double blue, double alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

Color Color::hex(std::int64_t rgb, double alpha) {
    // For 0xFF8000 the shifts give 255, 128 and 0; bits above the lowest 24 are ignored.
    return rgb255(static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
                  static_cast<double>(rgb & 0xFF), alpha);
}

Color Color::white(double level, double alpha) { return {level, level, level, alpha}; }

std::string Color::toString() const {
    auto byte = [](double v) {
        const long n = std::lround(v * 255.0);
        return static_cast<unsigned>(n < 0 ? 0 : n > 255 ? 255 : n);
    };
    static const char* hex = "0123456789ABCDEF";
    std::string out = "#";
    for (unsigned v : {byte(r), byte(g), byte(b), byte(a)}) {
        out += hex[v >> 4];
        out += hex[v & 0xF];
    }
    // Opaque colours lose the alpha digits: "#FF8000FF" becomes "#FF8000", seven characters.
    if (byte(a) == 255) out.resize(7);
    return out;
}

}  // namespace ui
