#pragma once
// Text with colour, font and underline on ranges counted in UTF-16 code units. Ranges are kept in
// the order they were added; where they overlap, a later range wins attribute by attribute.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {

struct TextAttributes {
    std::optional<Color> color;
    std::optional<Font> font;
    std::optional<int> underline;  // underline style number: 0 none, 1 single

    bool operator==(const TextAttributes&) const = default;
    bool empty() const { return !color && !font && !underline; }
    // These attributes with every attribute that `over` sets replaced.
    TextAttributes overriddenBy(const TextAttributes& over) const;
};

class AttributedString {
public:
    struct Run {
        std::size_t location = 0;
        std::size_t length = 0;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& whole = {});

    const std::string& string() const { return text_; }
    // Length in UTF-16 code units.
    std::size_t length() const { return length_; }

    // Adds attributes over [location, location + length). Answers false and changes nothing when
    // the range does not lie inside the text; an empty range inside it is accepted and changes nothing.
    bool addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length);
    bool addColor(const Color& color, std::size_t location, std::size_t length);
    bool addFont(const Font& font, std::size_t location, std::size_t length);
    bool addUnderline(int style, std::size_t location, std::size_t length);

    // The merged attributes of the code unit at `index` (none outside the text).
    TextAttributes attributesAt(std::size_t index) const;
    // Consecutive stretches with uniform merged attributes, covering the whole text in order.
    std::vector<Run> runs() const;
    // The ranges as added.
    const std::vector<Run>& appliedRanges() const { return applied_; }

    // Extra space between lines (a paragraph attribute over the whole text).
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing) { lineSpacing_ = spacing; }

    bool operator==(const AttributedString&) const = default;

private:
    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> applied_;
    double lineSpacing_ = 0;
};

}  // namespace ui
