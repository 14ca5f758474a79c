/*
 * Stores text with attribute ranges and resolves them on demand. Adding only appends a range;
 * attributesAt replays the ranges covering an index in the order added, and runs() uses it to
 * build uniform stretches. Indexes count UTF-16 units although the text is a std::string, so they
 * are not byte offsets.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

#include "platform/foundation/Expand.h"

namespace ui {

TextAttributes TextAttributes::overriddenBy(const TextAttributes& over) const {
    TextAttributes out = *this;
    if (over.color) out.color = over.color;
    if (over.font) out.font = over.font;
    // Tests whether a style is set, not its value, so an explicit 0 removes an earlier underline.
    if (over.underline) out.underline = over.underline;
    return out;
}

AttributedString::AttributedString(std::string text, const TextAttributes& whole)
    : text_(std::move(text)), length_(text::utf16Length(text_)) {
    if (!whole.empty() && length_ > 0) applied_.push_back({0, length_, whole});
}

bool AttributedString::addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length) {
    // Comparing with the remainder avoids overflow in location + length. For 10 units, location 8
    // allows a length of at most 2.
    if (location > length_ || length > length_ - location) return false;
    if (length > 0 && !attributes.empty()) applied_.push_back({location, length, attributes});
    return true;
}

bool AttributedString::addColor(const Color& color, std::size_t location, std::size_t length) {
    TextAttributes a;
    a.color = color;
    return addAttributes(a, location, length);
}

bool AttributedString::addFont(const Font& font, std::size_t location, std::size_t length) {
    TextAttributes a;
    a.font = font;
    return addAttributes(a, location, length);
}

bool AttributedString::addUnderline(int style, std::size_t location, std::size_t length) {
    TextAttributes a;
    a.underline = style;
    return addAttributes(a, location, length);
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
    TextAttributes out;
    if (index >= length_) return out;
    for (const auto& run : applied_)
        if (index >= run.location && index < run.location + run.length) out = out.overriddenBy(run.attributes);
    return out;
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    // Attributes can change only at a range's start or end. In 10 units with ranges [2, 6) and [4,
    // 10), the cuts are 0, 2, 4, 6, 10. Empty text leaves the single cut 0 and so no runs.
    std::vector<std::size_t> cuts{0, length_};
    for (const auto& run : applied_) {
        cuts.push_back(run.location);
        cuts.push_back(run.location + run.length);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Run> out;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::size_t begin = cuts[i];
        const std::size_t end = cuts[i + 1];
        TextAttributes attrs = attributesAt(begin);
        // Neighbours that resolve alike are joined, so a cut hidden by a later range does not
        // split a run.
        if (!out.empty() && out.back().attributes == attrs)
            out.back().length += end - begin;
        else
            out.push_back({begin, end - begin, attrs});
    }
    return out;
}

}  // namespace ui
