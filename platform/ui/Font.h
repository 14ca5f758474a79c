#pragma once
// A font: family name, point size and weight. Metrics follow TextMeasure's fixed rule.
#include <string>

namespace ui {

struct Font {
    std::string name = "System";
    double size = 17;
    bool bold = false;

    bool operator==(const Font&) const = default;

    static Font systemFont(double size) { return {"System", size, false}; }
    static Font boldSystemFont(double size) { return {"System-Bold", size, true}; }
    // A named font; bold when the name carries "Bold" (e.g. "Helvetica-Bold").
    static Font named(const std::string& name, double size);

    // Height of one line: 1.2 × size rounded up to a whole point (17 → 21, 15 → 18, 12 → 15).
    double lineHeight() const;
    // "System 15", "Helvetica-Bold 14".
    std::string description() const;
};

}  // namespace ui
