#pragma once
// Text measuring with the font that draws the text (FontEngine: pango over the packaged fonts), so
// that layout and pictures agree to a fraction of a point and figures are the same on every machine.
//
// Advance of a character: the drawing font's (kerning and ligatures are off, so a line is as wide
// as the sum of its characters'); zero-width characters (combining marks U+0300-036F, U+200B-200F,
// U+FE00-FE0F, U+20E3, controls) 0; a tab measures as a space. Bold fonts are the regular outlines
// emboldened and measure like them. Without the drawing libraries a fixed metric stands in (wide
// characters 1 × size, others 0.5 × size).
// Line height: Font::lineHeight(), 1.2 × S rounded up to a whole point; a line of mixed fonts takes
//   the tallest. Extra line spacing (attributed text) goes between lines, not after the last.
// Wrapping (greedy, at the given width): a line breaks after a run of spaces, before or after a
//   wide character, or at "\n" ("\r\n" counts once; a final newline adds no line), but never
//   before closing punctuation ("，。！？）」" and the like, ASCII ",.!?;:)]}%") nor after opening
//   punctuation ("（「“" and ASCII "([{"): the character before moves down with it. Spaces at
//   the end of a line do not count toward its width and the next line starts after them. A word
//   wider than the width is broken between characters; character wrapping breaks anywhere.
//   A single character wider than the width still takes a line of its own.
// Truncation: when the text has more lines than `maxLines`, the last kept line takes the rest of its
//   paragraph cut to the width, as the break mode says: the truncating modes leave out the tail, the
//   head or the middle and put an ellipsis "…" there, clipping keeps the characters that fit, and
//   the wrapping modes keep the line as wrapped (the words that fit). Text is never squeezed.
// The size of a text is (widest line, sum of line heights); the empty text measures (0, 0).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

struct TextLine {
    std::size_t begin = 0;  // UTF-8 byte offsets of the line's text (trailing spaces included)
    std::size_t end = 0;
    double width = 0;  // as drawn: what is shown of it, the ellipsis included
    double height = 0;
    // A line cut to its width: the bytes [cutBegin, cutEnd) are left out, an ellipsis in their
    // place when `ellipsis`.
    std::size_t cutBegin = 0;
    std::size_t cutEnd = 0;
    bool ellipsis = false;

    bool isCut() const { return ellipsis || cutEnd > cutBegin; }
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;
    bool truncated = false;  // more text than `maxLines` lines (the last one cut as the mode says)
};

class TextMeasure {
public:
    static bool isWide(char32_t cp);
    // The advance of one character in `font`, in points.
    static double advance(char32_t cp, const Font& font);

    // Lays out `text` at `maxWidth` (0 or less: unlimited) keeping at most `maxLines` lines (0: any).
    static TextLayout layout(std::string_view text, const Font& font, double maxWidth, int maxLines = 0,
                             LineBreakMode mode = LineBreakMode::WordWrap, double lineSpacing = 0);
    // The same for attributed text; characters without a font of their own use `baseFont`.
    static TextLayout layout(const AttributedString& text, const Font& baseFont, double maxWidth, int maxLines = 0,
                             LineBreakMode mode = LineBreakMode::WordWrap);

    // `size` rounded up to whole points, as views size themselves to text.
    static Size roundedUp(Size size);
    // Size of the text on one line (up to its first newline).
    static Size singleLineSize(std::string_view text, const Font& font);
    // Size of the text wrapped at `maxWidth` (0 or less: unlimited).
    static Size boundingSize(std::string_view text, const Font& font, double maxWidth, int maxLines = 0);
    // The rectangle (origin 0, 0) the text takes within `maxSize`: wrapped at its width, lines that
    // would pass its height (when above 0) dropped.
    static Rect boundingRect(std::string_view text, const Font& font, Size maxSize);
};

}  // namespace ui
