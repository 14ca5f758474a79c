/*
 * Stores a label's text and style and works out its measured size and its drawn lines. Setters
 * that can change the size invalidate both layout and picture, while colour and alignment only ask
 * for a redraw. Measuring goes through textLayout, and drawing through drawnLayout and styledRuns.
 * The plain string is kept in step with the attributed text, so emptiness checks need only the
 * string.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::contentChanged() {
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// Whether `to` lays out as the text does in the label's font: it differs only in ASCII digits, each
// replaced by one of the same advance (a clock's or a counter's text). A line is as wide as the sum
// of its characters' advances and digits break alike. The font's digits are measured once: a clock
// ticking once a second then reaches no text measuring at all.
bool Label::sameLayoutAs(const std::string& to) const {
    const std::string& from = text_;
    // "12:59" to "13:00" can pass, as only digits differ; "9:59" to "10:00" fails here, with 4
    // bytes against 5.
    if (from.size() != to.size()) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == to[i]) continue;
        if (!digit(from[i]) || !digit(to[i])) return false;
        if (uniformDigits_ < 0) {
            const double zero = TextMeasure::advance('0', font_);
            uniformDigits_ = 1;
            for (char d = '1'; d <= '9'; ++d)
                if (TextMeasure::advance(static_cast<unsigned char>(d), font_) != zero) uniformDigits_ = 0;
        }
        if (uniformDigits_ == 1) continue;
        // In a font with uneven digits the change can still pass when this particular pair has
        // equal advances.
        if (TextMeasure::advance(static_cast<unsigned char>(from[i]), font_) !=
            TextMeasure::advance(static_cast<unsigned char>(to[i]), font_))
            return false;
    }
    return true;
}

void Label::setText(const std::string& text) {
    // The same string over attributed text is still a change, because the attributes have to go.
    if (text == text_ && !attributed_) return;
    // Must be asked before text_ is overwritten, since it compares against the old text.
    const bool sameSize = !attributed_ && sameLayoutAs(text);
    text_ = text;
    attributed_.reset();
    // A text of the same size needs a new picture, not a new layout.
    if (sameSize) {
        setNeedsDisplay();
    } else {
        contentChanged();
    }
}

void Label::setAttributedText(const std::optional<AttributedString>& text) {
    attributed_ = text;
    text_ = text ? text->string() : std::string();
    contentChanged();
}

void Label::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    // The digit measurement belongs to the old font, so it is taken again when next needed.
    uniformDigits_ = -1;
    contentChanged();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    if (lines == lines_) return;
    // A negative count is stored as 0, meaning any number of lines.
    lines_ = lines < 0 ? 0 : lines;
    contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == lineBreak_) return;
    lineBreak_ = mode;
    contentChanged();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxWidth_ = width;
    invalidateIntrinsicContentSize();
}

TextLayout Label::textLayout(double width) const {
    // A width of 0 tells the measuring not to wrap.
    const double maxWidth = lines_ == 1 ? 0 : width;
    // For size only the way lines break matters, so the truncating modes measure as word wrap;
    // drawnLayout passes the real mode.
    const LineBreakMode mode =
        lineBreak_ == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
    if (attributed_) return TextMeasure::layout(*attributed_, font_, maxWidth, lines_, mode);
    return TextMeasure::layout(text_, font_, maxWidth, lines_, mode);
}

TextLayout Label::drawnLayout(Size bounds) const {
    const auto layOut = [&](int lines) {
        if (attributed_) return TextMeasure::layout(*attributed_, font_, bounds.width, lines, lineBreak_);
        return TextMeasure::layout(text_, font_, bounds.width, lines, lineBreak_);
    };
    // The first pass finds how many lines fit the height. If some do not, a second pass with that
    // count puts the line break mode's cut on the last visible line.
    TextLayout layout = layOut(lines_);
    const double spacing = attributed_ ? attributed_->lineSpacing() : 0;
    double height = 0;
    int keep = 0;
    for (const auto& l : layout.lines) {
        const double next = height + (keep ? spacing : 0) + l.height;
        if (keep > 0 && next > bounds.height + 0.5) break;
        height = next;
        ++keep;
    }
    if (keep < static_cast<int>(layout.lines.size())) layout = layOut(keep);
    return layout;
}

std::vector<AttributedString::Run> Label::styledRuns() const {
    TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.underline = 0;
    const auto& ranged = drawnText();
    if (!ranged) {
        const AttributedString plain(text_);
        return {{0, plain.length(), base}};
    }
    auto runs = ranged->runs();
    // Attributes set on a range win over the label's own font and colour, which fill in the rest.
    for (auto& run : runs) run.attributes = base.overriddenBy(run.attributes);
    return runs;
}

Size Label::wrappedSize(double width) const {
    const Size exact = textLayout(width).size;
    Size size = TextMeasure::roundedUp(exact);
    // Wrapped text keeps to the width it wrapped at.
    if (lines_ != 1 && width > 0) size.width = std::min(size.width, std::max(width, exact.width));
    return size;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    return wrappedSize(size.width);
}

Size Label::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    return wrappedSize(preferredMaxWidth_);
}

double Label::intrinsicHeightForWidth(double width) const {
    if (text_.empty()) return 0;
    // Uses the width passed in, not the preferred maximum that intrinsicContentSize wraps at.
    return TextMeasure::roundedUp(textLayout(width).size).height;
}

void Label::describe(std::string& out) const {
    View::describe(out);
    out += " text=" + dump::quoted(text_);
    out += " font=" + dump::quoted(font_.description());
    out += " color=" + textColor_.toString();
    if (lines_ != 1) out += " lines=" + std::to_string(lines_);
    if (alignment_ == TextAlignment::Center)
        out += " center";
    else if (alignment_ == TextAlignment::Right)
        out += " right";
    // The count comes from the drawn text, so it includes stretches that a subclass supplies
    // through drawnText.
    if (attributed_ && !attributed_->appliedRanges().empty()) out += " runs=" + std::to_string(styledRuns().size());
}

}  // namespace ui
