#include "platform/ui/TextInput.h"

#include <algorithm>

#include "platform/foundation/Expand.h"

namespace ui::textedit {

std::size_t replace(std::string& text, TextRange range, const std::string& replacement) {
    const std::size_t units = text::utf16Length(text);
    const std::size_t begin = std::min(range.location, units);
    const std::size_t end = std::min(units, begin + range.length);
    const std::size_t b = text::utf8Offset(text, begin);
    const std::size_t e = text::utf8Offset(text, end);
    text.replace(b, e - b, replacement);
    return begin + text::utf16Length(replacement);
}

TextRange deletionRange(const std::string& value, TextRange selection) {
    if (selection.length > 0) return selection;
    if (selection.location == 0) return {0, 0};
    // The code point that ends at the caret.
    const std::size_t caretByte = text::utf8Offset(value, selection.location);
    std::size_t pos = 0;
    std::size_t lastStart = 0;
    while (pos < caretByte) {
        lastStart = pos;
        text::decodeUtf8(value, pos);
    }
    const std::size_t startUnit = text::utf16Length(std::string_view(value).substr(0, lastStart));
    return {startUnit, selection.location - startUnit};
}

}  // namespace ui::textedit
