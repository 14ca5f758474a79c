#pragma once
// A label whose text carries colour, font and underline on chosen character ranges (UTF-16 code
// units). What it shows is its text layer: created at the first drawing with the label's size at
// that moment (kept afterwards), it takes the ranged text at every drawing. Setting the text
// drops every range; set the text first and the ranges after it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

class ZRLabel : public ui::Label {
public:
    // The layer that draws the ranged text.
    struct TextLayer {
        ui::Rect frame;
        double contentsScale = 2.0;
        bool wrapped = true;
        std::optional<ui::AttributedString> string;
    };

    using Label::Label;

    // Sets the text as a plain label does and starts a fresh ranged copy of it without attributes.
    // Hides ui::Label::setText: call it on the ZRLabel.
    void setText(const std::string& text);

    // Each applies to [fromIndex, fromIndex + length) and is ignored when that range does not lie
    // inside the text (a negative index or length, an index at or past the end, or an end past the
    // end). A later range wins over an earlier one where they overlap.
    void setColor(const ui::Color& color, std::int64_t fromIndex, std::int64_t length);
    void setFont(const ui::Font& font, std::int64_t fromIndex, std::int64_t length);
    void setStyle(std::int32_t underlineStyle, std::int64_t fromIndex, std::int64_t length);
    using Label::setFont;

    const std::optional<ui::AttributedString>& attString() const { return attString_; }
    // None before the first drawing.
    const std::optional<TextLayer>& textLayer() const { return textLayer_; }

    // What the text layer holds (the ranged text before the first drawing).
    const std::optional<ui::AttributedString>& drawnText() const override;
    void draw(const ui::Rect& rect) override;
    void describe(std::string& out) const override;

private:
    bool inRange(std::int64_t fromIndex, std::int64_t length) const;
    void addRange(const ui::TextAttributes& attributes, std::int64_t fromIndex, std::int64_t length);

    std::optional<ui::AttributedString> attString_;
    std::optional<TextLayer> textLayer_;
};
