#pragma once
// Selecting and editing text in a text input as at a desktop: the caret placed and a selection
// dragged out, a word picked, the editing keys (arrows, Home, End, Delete, with shift extending
// the selection from its anchor) and the clipboard's select all, copy, cut and paste. Offsets are
// UTF-16 units, always on code point boundaries.
#include <cstddef>
#include <string>

#include "platform/ui/TextInput.h"

namespace ui {

enum class EditKey { Left, Right, Home, End, Delete, SelectAll, Copy, Cut, Paste };

namespace textedit {

// The code point boundary `by` characters away from `at` (clamped to the text).
std::size_t step(const std::string& text, std::size_t at, long by);
// The word around offset `at`: a run of letters and digits, of wide (CJK) characters or of spaces,
// or the one other character there; at the text's end the word before it.
TextRange wordAt(const std::string& text, std::size_t at);

// Whether a click places the caret where it lands in a text field or text view (a mouse, in the
// window), or a tap leaves it where it was (at the end when it begins editing). Off at the start.
void setCaretFollowsPointer(bool on);
bool caretFollowsPointer();

// The caret at `at`, which becomes the anchor.
void placeCaret(TextInput& input, std::size_t at);
// The selection from the anchor to `at`.
void extendTo(TextInput& input, std::size_t at);
void selectWord(TextInput& input, std::size_t at);
// Acts as the key does (shift extends the selection with the movement keys); answers whether
// the text or the selection changed or the clipboard was written. A secure input copies nothing.
bool press(TextInput& input, EditKey key, bool shift = false);

}  // namespace textedit
}  // namespace ui
