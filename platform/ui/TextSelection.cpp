/*
 * Turns editing keys and pointer positions into changes of a text input's selection and text and
 * of the clipboard. An input holds a selection and an anchor, the end that stays put while the
 * selection is extended; moving the caret or extending sets the selection first and the anchor
 * after it, so that a later shift movement knows which end to move. Positions come and go in
 * UTF-16 units, while the text is walked in UTF-8 bytes. Typing and deleting go through the
 * input's own methods, so a TextView, for one, still asks its delegate.
 */
#include "platform/ui/TextSelection.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/foundation/Expand.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

namespace ui::textedit {

namespace {

// Code points from U+10000 up take a surrogate pair in UTF-16, the rest a single unit.
std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

enum class Kind { Space, Letter, Wide, Other };

// The order of the tests matters: punctuation such as U+FF0C has to be caught as Other before the
// width test, or it would join the run of wide characters beside it. Accented and other narrow
// letters outside ASCII fall through to Letter.
Kind kindOf(char32_t cp) {
    if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x3000) return Kind::Space;
    if (cp < 0x80) {
        const bool alnum = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        return alnum || cp == '_' ? Kind::Letter : Kind::Other;
    }
    // Wide punctuation and pictographs stand alone.
    if (cp >= 0x1F000 || (cp >= 0x3001 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF0F) ||
        (cp >= 0xFF1A && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) || (cp >= 0xFF5B && cp <= 0xFF65) ||
        (cp >= 0x2010 && cp <= 0x206F))
        return Kind::Other;
    return TextMeasure::isWide(cp) ? Kind::Wide : Kind::Letter;
}

// The end of the selection that moves when it is extended.
std::size_t activeEnd(const TextInput& input, TextRange selection) {
    // With the anchor at the start the end moves, otherwise the start does. For an empty selection
    // both are the caret.
    return input.selectionAnchor() == selection.location ? selection.location + selection.length : selection.location;
}

bool secure(const TextInput& input) { return input.isSecureTextEntry(); }

bool& followsPointer() {
    static bool on = false;
    // Made at the first call, this registers a callback that turns the setting off again.
    static const foundation::StateReset reset("ui::textedit::caretFollowsPointer", [] { on = false; });
    return on;
}

}  // namespace

void setCaretFollowsPointer(bool on) { followsPointer() = on; }
bool caretFollowsPointer() { return followsPointer(); }

std::size_t step(const std::string& text, std::size_t at, long by) {
    std::size_t byte = text::utf8Offset(text, at);
    // Counted up to the byte found, so that byte and unit offset start from the same place and
    // then move together.
    std::size_t units = text::utf16Length(std::string_view(text).substr(0, byte));
    for (; by > 0 && byte < text.size(); --by) {
        std::size_t next = byte;
        units += unitsOf(text::decodeUtf8(text, next));
        byte = next;
    }
    // Backs over UTF-8 continuation bytes (10xxxxxx) to a lead byte, then decodes from there. For
    // "a😀" at offset 3, one step back goes from byte 5 to byte 1 and from 3 units to 1.
    for (; by < 0 && byte > 0; ++by) {
        std::size_t start = byte - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t end = start;
        const char32_t cp = text::decodeUtf8(text, end);
        // Decoding that does not end where the walk began means malformed bytes; stepping a single
        // byte still makes progress.
        if (end != byte) {  // not a whole code point: the byte alone
            start = byte - 1;
            units -= 1;
        } else {
            units -= unitsOf(cp);
        }
        byte = start;
    }
    return units;
}

TextRange wordAt(const std::string& text, std::size_t at) {
    struct Char {
        char32_t cp;
        std::size_t unit;
    };
    std::vector<Char> chars;
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = text::decodeUtf8(text, pos);
        chars.push_back({cp, units});
        units += unitsOf(cp);
    }
    if (chars.empty()) return {0, 0};
    // Finds the last character that starts at or before `at`, so an offset at the text's end picks
    // the last character. In "ab cd", offset 2 picks the space and gives {2, 1}; offset 5 picks
    // "d" and gives {3, 2}.
    std::size_t i = 0;
    while (i + 1 < chars.size() && chars[i + 1].unit <= at) ++i;
    const Kind kind = kindOf(chars[i].cp);
    std::size_t first = i, last = i;
    if (kind != Kind::Other) {
        while (first > 0 && kindOf(chars[first - 1].cp) == kind) --first;
        while (last + 1 < chars.size() && kindOf(chars[last + 1].cp) == kind) ++last;
    }
    const std::size_t end = last + 1 < chars.size() ? chars[last + 1].unit : units;
    return {chars[first].unit, end - chars[first].unit};
}

void placeCaret(TextInput& input, std::size_t at) {
    input.setInputSelection({at, 0});
    // Read back from the input, which may have clamped the range as TextView does.
    input.setSelectionAnchor(input.inputSelection().location);
}

// The range runs from the smaller offset to the larger: with the anchor at 5, going to 2 gives {2,
// 3} and going to 8 gives {5, 3}. The anchor is stored again after the selection so that it holds
// for the next extension.
void extendTo(TextInput& input, std::size_t at) {
    const std::size_t anchor = input.selectionAnchor();
    input.setInputSelection({std::min(anchor, at), anchor > at ? anchor - at : at - anchor});
    input.setSelectionAnchor(anchor);
}

void selectWord(TextInput& input, std::size_t at) {
    const TextRange word = wordAt(input.inputText(), at);
    input.setInputSelection(word);
    input.setSelectionAnchor(word.location);
}

bool press(TextInput& input, EditKey key, bool shift) {
    const std::string& text = input.inputText();
    const TextRange selection = input.inputSelection();
    // An anchor at neither end of the selection does not belong to it; the start takes its place
    // before a shift movement relies on it.
    if (input.selectionAnchor() != selection.location &&
        input.selectionAnchor() != selection.location + selection.length)
        input.setSelectionAnchor(selection.location);
    const std::size_t end = selection.location + selection.length;
    // Moves the caret (or with shift the selection's active end) to `to`.
    const auto moveTo = [&](std::size_t to) {
        if (shift)
            extendTo(input, to);
        else
            placeCaret(input, to);
        return !(input.inputSelection() == selection);
    };
    switch (key) {
    case EditKey::Left:
    case EditKey::Right: {
        const long by = key == EditKey::Left ? -1 : 1;
        if (shift) return moveTo(step(text, activeEnd(input, selection), by));
        // Without shift an arrow collapses a selection to its edge and moves no further: {1, 2}
        // becomes caret 1 on Left and 3 on Right.
        if (selection.length > 0) return moveTo(by < 0 ? selection.location : end);
        return moveTo(step(text, selection.location, by));
    }
    case EditKey::Home: return moveTo(0);
    case EditKey::End: return moveTo(text::utf16Length(text));
    case EditKey::Delete:
        // Forward deletion selects the next character and lets deleteBackward remove it as a
        // selection. At the text's end the step goes nowhere and nothing is changed.
        if (selection.length == 0) {
            const std::size_t next = step(text, selection.location, 1);
            if (next == selection.location) return false;
            input.setInputSelection({selection.location, next - selection.location});
        }
        input.deleteBackward();
        return true;
    case EditKey::SelectAll:
        input.setInputSelection({0, text::utf16Length(text)});
        input.setSelectionAnchor(0);
        return !(input.inputSelection() == selection);
    case EditKey::Copy:
    case EditKey::Cut:
        if (selection.length == 0 || secure(input)) return false;
        Clipboard::setText(text::substringUtf16(text, selection.location, selection.length));
        if (key == EditKey::Cut) input.deleteBackward();
        return true;
    case EditKey::Paste: {
        auto pasted = Clipboard::text();
        if (!pasted || pasted->empty()) return false;
        // A field of one line takes line breaks as spaces.
        if (dynamic_cast<TextField*>(&input)) {
            std::string line;
            line.reserve(pasted->size());
            for (std::size_t i = 0; i < pasted->size(); ++i) {
                const char c = (*pasted)[i];
                // The "\r" of a "\r\n" pair is dropped and its "\n" becomes the space, so "a\r\nb"
                // pastes as "a b" with one space, not two.
                if (c == '\r' && i + 1 < pasted->size() && (*pasted)[i + 1] == '\n') continue;
                line += c == '\n' || c == '\r' ? ' ' : c;
            }
            pasted = std::move(line);
        }
        input.insertText(*pasted);
        return true;
    }
    }
    return false;
}

}  // namespace ui::textedit
