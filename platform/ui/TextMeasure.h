#pragma once
// The fixed text metric of this headless toolkit, so that layouts come out in exact numbers.
//
// Advance of a character in a font of size S:
//   - wide characters (CJK ideographs, kana, hangul, CJK and full-width punctuation including
//     "，。「」", the ideographic space, emoji): 1 × S;
//   - zero-width characters (combining marks U+0300-036F, U+200B-200F, U+FE00-FE0F, U+20E3): 0;
//   - every other character (Latin, digits, ASCII punctuation, the space): 0.5 × S.
//   Bold fonts measure like regular ones.
// Line height: Font::lineHeight(), 1.2 × S rounded up to a whole point; a line of mixed fonts takes
//   the tallest. Extra line spacing (attributed text) goes between lines, not after the last.
// Wrapping (greedy, at the given width): a line breaks after a run of spaces, before or after a
//   wide character, or at "\n" ("\r\n" counts once; a final newline adds no line), but never
//   before closing punctuation ("，。！？）」" and the like, ASCII ",.!?;:)]}%") nor after opening
//   punctuation ("（「“" and ASCII "([{"): the character before moves down with it. Spaces at
//   the end of a line do not count toward its width and the next line starts after them. A word
//   wider than the width is broken between characters; character wrapping breaks anywhere.
//   A single character wider than the width still takes a line of its own.
// The size of a text is (widest line, sum of line heights); the empty text measures (0, 0).
// No kerning, ligatures or hyphenation; truncation keeps the measured lines and marks `truncated`.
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
    double width = 0;
    double height = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;
    bool truncated = false;  // more text than `maxLines` lines
};

class TextMeasure {
public:
    static bool isWide(char32_t cp);
    static double advance(char32_t cp, double fontSize);

    // Lays out `text` at `maxWidth` (0 or less: unlimited) keeping at most `maxLines` lines (0: any).
    static TextLayout layout(std::string_view text, const Font& font, double maxWidth, int maxLines = 0,
                             LineBreakMode mode = LineBreakMode::WordWrap, double lineSpacing = 0);
    // The same for attributed text; characters without a font of their own use `baseFont`.
    static TextLayout layout(const AttributedString& text, const Font& baseFont, double maxWidth, int maxLines = 0,
                             LineBreakMode mode = LineBreakMode::WordWrap);

    // Size of the text on one line (up to its first newline).
    static Size singleLineSize(std::string_view text, const Font& font);
    // Size of the text wrapped at `maxWidth` (0 or less: unlimited).
    static Size boundingSize(std::string_view text, const Font& font, double maxWidth, int maxLines = 0);
    // The rectangle (origin 0, 0) the text takes within `maxSize`: wrapped at its width, lines that
    // would pass its height (when above 0) dropped.
    static Rect boundingRect(std::string_view text, const Font& font, Size maxSize);
};

}  // namespace ui
