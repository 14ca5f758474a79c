#pragma once
// RGBA colour, each component a double from 0 to 1.
#include <cstdint>
#include <string>

namespace ui {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    bool operator==(const Color&) const = default;

    // Components 0-255 (each divided by 255), alpha 0-1.
    static Color rgb255(double red, double green, double blue, double alpha = 1.0);
    // Bits 16-23 red, 8-15 green, 0-7 blue (higher bits ignored), each divided by 255.
    static Color hex(std::int64_t rgb, double alpha = 1.0);
    // A grey level 0-1.
    static Color white(double level, double alpha = 1.0);

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color darkGray() { return white(1.0 / 3); }
    static Color lightGray() { return white(2.0 / 3); }
    static Color gray() { return white(0.5); }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    // The default tint of system buttons and switches.
    static Color systemBlue() { return rgb255(0, 122, 255); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // "#RRGGBB", or "#RRGGBBAA" when not opaque (components rounded to 0-255).
    std::string toString() const;
};

}  // namespace ui
