#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/foundation/Expand.h"
#include "platform/ui/FontEngine.h"

namespace ui {

namespace {

enum class Kind { Normal, Wide, Space, Newline };

struct Glyph {
    std::size_t byte;  // offset of the character
    std::size_t next;  // offset after it
    Kind kind;
    double width;
    double lineHeight;
    const Font* font;
    bool closing = false;  // punctuation that never starts a line
    bool opening = false;  // punctuation that never ends one
};

bool isClosingPunctuation(char32_t cp) {
    static constexpr std::u32string_view closing = U"。，、．！？；：）」』】》〉〕”’～…,.!?;:)]}%";
    return closing.find(cp) != std::u32string_view::npos;
}

bool isOpeningPunctuation(char32_t cp) {
    static constexpr std::u32string_view opening = U"（「『【《〈〔“‘([{";
    return opening.find(cp) != std::u32string_view::npos;
}

bool isZeroWidth(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0x20E3;
}

Kind kindOf(char32_t cp) {
    if (cp == '\n' || cp == 0x2028 || cp == 0x2029) return Kind::Newline;
    if (cp == ' ' || cp == '\t') return Kind::Space;
    if (TextMeasure::isWide(cp)) return Kind::Wide;
    return Kind::Normal;
}

// Advances in points: the drawing font's when the font engine is there, else a fixed metric (wide
// characters 1 × size, others half). While the engine is not yet made, an advance known ahead
// stands in for its measure, and only a character without one makes it (or waits for it).
class Advances {
public:
    Advances() {
        if (FontEngine* engine = FontEngine::opened()) measuring_ = std::make_unique<FontEngine::Measuring>(*engine);
    }
    double operator()(char32_t cp, const Font& font) {
        if (isZeroWidth(cp) || cp < 0x20 || cp == 0x7F) return 0;
        if (cp == '\t') cp = ' ';
        if (!measuring_ && !fixed_) {
            if (const auto known = FontEngine::knownAdvance(cp, font))
                return static_cast<double>(*known) / FontEngine::kUnitsPerPoint;
            if (FontEngine* engine = FontEngine::shared())
                measuring_ = std::make_unique<FontEngine::Measuring>(*engine);
            else
                fixed_ = true;
        }
        if (!measuring_) return TextMeasure::isWide(cp) ? font.size : font.size * 0.5;
        return static_cast<double>(measuring_->advance(cp, font)) / FontEngine::kUnitsPerPoint;
    }

private:
    // Held by pointer: an optional holding the engine's lock reads to GCC as maybe uninitialized.
    std::unique_ptr<FontEngine::Measuring> measuring_;
    bool fixed_ = false;  // no engine can be made
};

// Decodes `text` into glyphs; `fontAt` gives the font of the UTF-16 unit index.
template <typename FontAt>
std::vector<Glyph> glyphsOf(std::string_view text, FontAt fontAt, Advances& advances) {
    std::vector<Glyph> out;
    out.reserve(text.size());
    std::size_t unit = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        const char32_t cp = text::decodeUtf8(text, pos);
        const Font& font = fontAt(unit);
        unit += cp >= 0x10000 ? 2 : 1;
        if (cp == '\r') {
            if (pos < text.size() && text[pos] == '\n') continue;  // "\r\n": the '\n' ends the line
            out.push_back({begin, pos, Kind::Newline, 0, font.lineHeight(), &font});
            continue;
        }
        const Kind kind = kindOf(cp);
        const double width = kind == Kind::Newline ? 0 : advances(cp, font);
        out.push_back(
            {begin, pos, kind, width, font.lineHeight(), &font, isClosingPunctuation(cp), isOpeningPunctuation(cp)});
    }
    return out;
}

bool canBreakBefore(const std::vector<Glyph>& g, std::size_t j, bool charWrap) {
    if (charWrap) return true;
    if (g[j].closing || g[j - 1].opening) return false;
    const Kind prev = g[j - 1].kind;
    return prev == Kind::Space || prev == Kind::Wide || g[j].kind == Kind::Wide;
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail ||
           mode == LineBreakMode::TruncatingMiddle;
}

// The last kept line of a text that goes on, starting at glyph `first`: the rest of its paragraph
// cut to `maxWidth`, an ellipsis (in the look of the line's first character) where the text is left
// out when `mode` truncates, else at the last character that fits.
void cutLastLine(TextLine& line, const std::vector<Glyph>& g, std::size_t first, std::size_t textSize, double maxWidth,
                 LineBreakMode mode, Advances& advances) {
    constexpr double eps = 1e-9;
    std::size_t last = first;
    while (last < g.size() && g[last].kind != Kind::Newline) ++last;
    auto byteAt = [&](std::size_t i) { return i < g.size() ? g[i].byte : textSize; };
    const bool ellipsis = truncates(mode);
    double ell = ellipsis && first < last ? advances(U'\u2026', *g[first].font) : 0;
    if (ell > maxWidth + eps) ell = 0;  // not even the ellipsis fits: nothing is shown
    const double budget = ell > 0 || !ellipsis ? maxWidth - ell : -1;
    // Glyphs [a, b) fitting `room` from the front (b grows) or from the back (a shrinks).
    auto front = [&](std::size_t from, double room, double& used) {
        std::size_t end = from, kept = from;
        double w = 0;
        for (; end < last && w + g[end].width <= room + eps; ++end) {
            w += g[end].width;
            if (g[end].kind != Kind::Space) kept = end + 1, used = w;
        }
        return kept;
    };
    auto back = [&](std::size_t to, double room, double& used) {
        std::size_t begin = to, kept = to;
        double w = 0;
        for (; begin > first && w + g[begin - 1].width <= room + eps; --begin) {
            w += g[begin - 1].width;
            if (g[begin - 1].kind != Kind::Space) kept = begin - 1, used = w;
        }
        return kept;
    };
    double left = 0, right = 0;
    std::size_t cutBegin = first, cutEnd = last;
    if (budget >= 0) {
        switch (mode) {
        case LineBreakMode::TruncatingHead: cutEnd = back(last, budget, right); break;
        case LineBreakMode::TruncatingMiddle:
            cutBegin = front(first, budget / 2, left);
            cutEnd = std::max(cutBegin, back(last, budget - left, right));
            break;
        default: cutBegin = front(first, budget, left); break;
        }
    }
    line.begin = byteAt(first);
    line.end = byteAt(last);
    line.cutBegin = byteAt(cutBegin);
    line.cutEnd = byteAt(cutEnd);
    line.ellipsis = ell > 0;
    line.width = left + right + ell;
}

TextLayout wrap(const std::vector<Glyph>& g, std::size_t textSize, double baseLineHeight, double maxWidth, int maxLines,
                LineBreakMode mode, double lineSpacing, Advances& advances) {
    TextLayout out;
    const bool unlimited = !(maxWidth > 0);
    const bool charWrap = mode == LineBreakMode::CharWrap;
    const double eps = 1e-9;
    const std::size_t n = g.size();
    std::size_t start = 0;
    std::size_t lastStart = 0;
    auto byteAt = [&](std::size_t i) { return i < n ? g[i].byte : textSize; };

    while (start < n) {
        if (maxLines > 0 && out.lines.size() == static_cast<std::size_t>(maxLines)) {
            out.truncated = true;
            break;
        }
        double width = 0;    // with trailing spaces
        double content = 0;  // without trailing spaces
        double height = 0;
        std::size_t breakAt = 0;  // 0: no break opportunity yet
        double breakWidth = 0;
        std::size_t j = start;
        std::size_t next = n;  // where the following line starts
        std::size_t end = n;   // glyph index ending this line
        double lineWidth = -1;
        for (; j < n; ++j) {
            const Glyph& c = g[j];
            if (c.kind == Kind::Newline) {
                end = j;
                next = j + 1;
                break;
            }
            if (c.kind == Kind::Space) {
                width += c.width;
                continue;
            }
            if (j > start && canBreakBefore(g, j, charWrap)) {
                breakAt = j;
                breakWidth = content;
            }
            if (!unlimited && j > start && width + c.width > maxWidth + eps) {
                if (breakAt == 0 || breakAt <= start) {  // a word longer than the line
                    breakAt = j;
                    breakWidth = content;
                }
                end = breakAt;
                next = breakAt;
                lineWidth = breakWidth;
                break;
            }
            width += c.width;
            content = width;
        }
        if (lineWidth < 0) lineWidth = content;
        for (std::size_t k = start; k < end; ++k) height = std::max(height, g[k].lineHeight);
        if (height == 0) height = start < n ? g[start].lineHeight : baseLineHeight;
        out.lines.push_back({byteAt(start), byteAt(end), lineWidth, height});
        lastStart = start;
        start = next;
        if (j < n && g[j].kind != Kind::Newline) {
            while (start < n && g[start].kind == Kind::Space) ++start;  // spaces at a wrap are consumed
        }
    }
    if (out.truncated && !unlimited && (truncates(mode) || mode == LineBreakMode::Clip))
        cutLastLine(out.lines.back(), g, lastStart, textSize, maxWidth, mode, advances);
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        out.size.width = std::max(out.size.width, out.lines[i].width);
        out.size.height += out.lines[i].height + (i > 0 ? lineSpacing : 0);
    }
    return out;
}

}  // namespace

bool TextMeasure::isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
           (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

double TextMeasure::advance(char32_t cp, const Font& font) {
    Advances advances;
    return advances(cp, font);
}

TextLayout TextMeasure::layout(std::string_view text, const Font& font, double maxWidth, int maxLines,
                               LineBreakMode mode, double lineSpacing) {
    Advances advances;
    const auto glyphs = glyphsOf(
        text, [&](std::size_t) -> const Font& { return font; }, advances);
    return wrap(glyphs, text.size(), font.lineHeight(), maxWidth, maxLines, mode, lineSpacing, advances);
}

TextLayout TextMeasure::layout(const AttributedString& text, const Font& baseFont, double maxWidth, int maxLines,
                               LineBreakMode mode) {
    // Font per UTF-16 unit, from the merged runs.
    std::vector<Font> fonts;
    std::vector<std::size_t> starts;
    for (const auto& run : text.runs()) {
        starts.push_back(run.location);
        fonts.push_back(run.attributes.font.value_or(baseFont));
    }
    std::size_t current = 0;
    Advances advances;
    const auto glyphs = glyphsOf(
        text.string(),
        [&](std::size_t unit) -> const Font& {
            if (fonts.empty()) return baseFont;
            while (current + 1 < starts.size() && starts[current + 1] <= unit) ++current;
            return fonts[current];
        },
        advances);
    return wrap(glyphs, text.string().size(), baseFont.lineHeight(), maxWidth, maxLines, mode, text.lineSpacing(),
                advances);
}

Size TextMeasure::roundedUp(Size size) {
    // The small epsilon keeps a sum of exact advances that lands on a whole point there.
    return {std::ceil(size.width - 1e-6), std::ceil(size.height - 1e-6)};
}

Size TextMeasure::singleLineSize(std::string_view text, const Font& font) { return layout(text, font, 0, 1).size; }

Size TextMeasure::boundingSize(std::string_view text, const Font& font, double maxWidth, int maxLines) {
    return layout(text, font, maxWidth, maxLines).size;
}

Rect TextMeasure::boundingRect(std::string_view text, const Font& font, Size maxSize) {
    TextLayout l = layout(text, font, maxSize.width);
    Size size;
    for (const auto& line : l.lines) {
        if (maxSize.height > 0 && size.height + line.height > maxSize.height + 1e-9) break;
        size.width = std::max(size.width, line.width);
        size.height += line.height;
    }
    return {0, 0, size.width, size.height};
}

}  // namespace ui
