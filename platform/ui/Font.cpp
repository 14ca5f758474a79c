/*
 * Works out a font's bold flag, line height and printable name from its name and size alone.
 */
#include "platform/ui/Font.h"

#include <cmath>
#include <charconv>

namespace ui {

Font Font::named(const std::string& name, double size) { return {name, size, name.find("Bold") != std::string::npos}; }

double Font::lineHeight() const {
    // The small epsilon keeps 15 × 1.2 at 18 despite binary rounding.
    return std::ceil(size * 1.2 - 1e-9);
}

std::string Font::description() const {
    char buf[32];
    // Six significant digits without trailing zeros: 15.0 prints as 15, 14.5 as 14.5.
    const auto r = std::to_chars(buf, buf + sizeof buf, size, std::chars_format::general, 6);
    return name + " " + std::string(buf, r.ptr);
}

}  // namespace ui
