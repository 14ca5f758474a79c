/*
 * Keeps a ranged copy of the label's text beside the plain one and hands it to a text layer at
 * drawing time. The setters for colour, font and underline all pass through one range check before
 * they touch that copy. Changes reach the layer only at the next draw, which is why each
 * successful change asks for one.
 */
#include "shell/ZRLabel.h"

#include "platform/ui/ViewDump.h"

void ZRLabel::setText(const std::string& text) {
    Label::setText(text);
    // The fresh copy is what drops earlier ranges, even when the same text is set again.
    attString_ = ui::AttributedString(text);
    setNeedsDisplay();
}

// Before the first setText there is no copy, so every range is refused. For a text of 5 units,
// start 3 with length 2 passes (5 <= 5), while start 5 with length 0 fails because the start must
// lie inside the text.
bool ZRLabel::inRange(std::int64_t fromIndex, std::int64_t length) const {
    if (!attString_ || fromIndex < 0 || length < 0) return false;
    const auto size = static_cast<std::int64_t>(attString_->length());
    return fromIndex < size && fromIndex + length <= size;
}

void ZRLabel::addRange(const ui::TextAttributes& attributes, std::int64_t fromIndex, std::int64_t length) {
    if (!inRange(fromIndex, length)) return;
    attString_->addAttributes(attributes, static_cast<std::size_t>(fromIndex), static_cast<std::size_t>(length));
    setNeedsDisplay();
}

void ZRLabel::setColor(const ui::Color& color, std::int64_t fromIndex, std::int64_t length) {
    // Only the colour is filled in; setFont and setStyle likewise fill just their own attribute.
    ui::TextAttributes a;
    a.color = color;
    addRange(a, fromIndex, length);
}

void ZRLabel::setFont(const ui::Font& font, std::int64_t fromIndex, std::int64_t length) {
    ui::TextAttributes a;
    a.font = font;
    addRange(a, fromIndex, length);
}

void ZRLabel::setStyle(std::int32_t underlineStyle, std::int64_t fromIndex, std::int64_t length) {
    ui::TextAttributes a;
    a.underline = underlineStyle;
    addRange(a, fromIndex, length);
}

// Once a layer exists its string is returned, so a change made since the last draw doesn't show
// here yet.
const std::optional<ui::AttributedString>& ZRLabel::drawnText() const {
    return textLayer_ ? textLayer_->string : attString_;
}

void ZRLabel::draw(const ui::Rect&) {
    // The frame is taken from the label's size once; a later resize leaves the layer's frame as it
    // was, while the string below is renewed at each draw.
    if (!textLayer_) textLayer_ = TextLayer{{0, 0, width(), height()}, 2.0, true, std::nullopt};
    textLayer_->string = attString_;
}

void ZRLabel::describe(std::string& out) const {
    Label::describe(out);
    if (textLayer_) {
        out += " layer=" + ui::dump::rect(textLayer_->frame);
        if (textLayer_->string && !textLayer_->string->appliedRanges().empty())
            out += " layer-runs=" + std::to_string(textLayer_->string->runs().size());
    }
}
