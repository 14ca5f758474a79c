#pragma once
// A text label. Sizes follow TextMeasure's rule: a one-line label measures its whole text on one
// line; a label of several lines (0: any number) wraps at the width it is given (sizeToFit: its
// current width, unlimited when 0) and keeps at most numberOfLines lines. Takes no touches.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Replaces the text; any attributed text is dropped.
    void setText(const std::string& text);
    // Attributed text; its string becomes the text. None returns to plain text.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(const std::optional<AttributedString>& text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode);
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(const std::optional<Color>& color) { shadowColor_ = color; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const std::optional<Color>& color) { highlightedTextColor_ = color; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Wrapping width for the intrinsic size of a label of several lines (0: unlimited).
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    // The text laid out at `width` with this label's font and lines (a one-line label unwrapped), for
    // its size.
    TextLayout textLayout(double width) const;
    // The text as drawn in `bounds`: wrapped at its width, at most numberOfLines lines and none past
    // its height (the first always stays), the last kept line cut as the line break mode says.
    TextLayout drawnLayout(Size bounds) const;
    // The ranged text the label draws: its attributed text (a subclass may draw another of the
    // same string); none for plain text.
    virtual const std::optional<AttributedString>& drawnText() const { return attributed_; }
    // The drawn text's stretches with their effective colour, font and underline (the label's own
    // font and colour where the ranges set none).
    std::vector<AttributedString::Run> styledRuns() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    double intrinsicHeightForWidth(double width) const override;
    void describe(std::string& out) const override;

private:
    void contentChanged();
    // Whether `to` lays out as the label's text does: see Label.cpp.
    bool sameLayoutAs(const std::string& to) const;
    // The text's size wrapped at `width`, rounded up to whole points.
    Size wrappedSize(double width) const;

    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    // Whether the font's ten digits share one advance: -1 until first asked, then 0 or 1.
    mutable signed char uniformDigits_ = -1;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncatingTail;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    bool highlighted_ = false;
    std::optional<Color> highlightedTextColor_;
    bool enabled_ = true;
    double preferredMaxWidth_ = 0;
};

}  // namespace ui
