#include "platform/ui/TextInput.h"

#include <string_view>

#include "platform/foundation/Expand.h"

namespace ui::textedit {

namespace {

// Walks `text` from `from` (back, over whole UTF-8, or forward) towards UTF-16 offset `units`;
// stops at the text's end.
Mark walk(std::string_view text, Mark from, std::size_t units) {
    if (from.bytes > text.size() || units < from.units / 2) from = {};
    while (from.units > units && from.bytes > 0) {
        std::size_t start = from.bytes - 1;
        while (start > 0 && from.bytes - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t pos = start;
        const char32_t cp = text::decodeUtf8(text, pos);
        if (pos != from.bytes) {
            from = {};
            break;
        }
        from = {from.units - (cp >= 0x10000 ? 2 : 1), start};
    }
    if (from.units > units) from = {};
    while (from.bytes < text.size() && from.units < units)
        from.units += text::decodeUtf8(text, from.bytes) >= 0x10000 ? 2 : 1;
    return from;
}

}  // namespace

std::size_t replace(std::string& text, TextRange range, const std::string& replacement, Mark& mark) {
    const Mark begin = walk(text, mark, range.location);
    const Mark end = walk(text, begin, begin.units + range.length);
    text.replace(begin.bytes, end.bytes - begin.bytes, replacement);
    mark = {begin.units + text::utf16Length(replacement), begin.bytes + replacement.size()};
    return mark.units;
}

std::size_t byteOffset(std::string_view text, std::size_t units, Mark mark) { return walk(text, mark, units).bytes; }

std::size_t replace(std::string& text, TextRange range, const std::string& replacement) {
    Mark start;
    return replace(text, range, replacement, start);
}

TextRange deletionRange(const std::string& value, TextRange selection, Mark mark) {
    if (selection.length > 0) return selection;
    if (selection.location == 0) return {0, 0};
    // The code point that ends at the caret: found back from it where the text is whole UTF-8 there.
    const Mark caret = walk(value, mark, selection.location);
    std::size_t start = caret.bytes;
    while (start > 0 && caret.bytes - start < 3 && (static_cast<unsigned char>(value[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start > 0) --start;
    std::size_t pos = start;
    const char32_t cp = text::decodeUtf8(value, pos);
    if (pos == caret.bytes && caret.units == selection.location) {
        const std::size_t units = cp >= 0x10000 ? 2 : 1;
        return {selection.location - units, units};
    }
    // Not whole UTF-8 before the caret: the code points from the start tell.
    std::size_t lastStart = 0;
    pos = 0;
    while (pos < caret.bytes) {
        lastStart = pos;
        text::decodeUtf8(value, pos);
    }
    const std::size_t startUnit = text::utf16Length(std::string_view(value).substr(0, lastStart));
    return {startUnit, caret.units - startUnit};
}

}  // namespace ui::textedit
