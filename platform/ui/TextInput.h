#pragma once
// What text fields, text views and search bars share: the keyboard settings they hold, and the
// typing the keyboard delivers to the first responder. Ranges and lengths of text are counted in
// UTF-16 code units.
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

// A range of text in UTF-16 code units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

class TextInput {
public:
    virtual ~TextInput() = default;

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }
    bool enablesReturnKeyAutomatically() const { return returnAuto_; }
    void setEnablesReturnKeyAutomatically(bool on) { returnAuto_ = on; }

    // --- Typing (the keyboard calls these on the first responder) ---
    // One key press: the text replaces the selection when the delegate allows it.
    virtual void insertText(const std::string& text) = 0;
    // The delete key: removes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void returnKeyPressed() = 0;
    // An input method's composition at the caret while it is edited: shown, not yet part of the
    // text, until the committed text (insertText) replaces it. Default: none is taken.
    virtual void setMarkedText(const std::string& /*marked*/) {}

    // --- Selection (the editing keys and the clipboard act through these) ---
    virtual const std::string& inputText() const = 0;
    virtual TextRange inputSelection() const = 0;
    // Sets the selection (clamped to the text) and shows it.
    virtual void setInputSelection(TextRange range) = 0;
    // The end of the selection that stays put while it is extended (a drag, shift with an arrow).
    std::size_t selectionAnchor() const { return anchor_; }
    void setSelectionAnchor(std::size_t at) { anchor_ = at; }

private:
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    bool secure_ = false;
    bool returnAuto_ = false;
    std::size_t anchor_ = 0;
};

namespace textedit {
// A place in a text known both as a UTF-16 offset and as a byte offset (at a code point's start):
// offsets at or after it are found from there, so that an edit at the caret of a long text costs
// what the edit does, not what the text holds. Only valid for the text it was found in; the
// default is the text's start, valid for any text.
struct Mark {
    std::size_t units = 0;
    std::size_t bytes = 0;
};
// Replaces UTF-16 range `range` of `text` (clamped) with `replacement`; answers the caret after it,
// and leaves `mark` there.
std::size_t replace(std::string& text, TextRange range, const std::string& replacement, Mark& mark);
std::size_t replace(std::string& text, TextRange range, const std::string& replacement);
// The byte offset of UTF-16 offset `units` (clamped to the text), found from `mark`.
std::size_t byteOffset(std::string_view text, std::size_t units, Mark mark);
// The range the delete key removes: the selection, or the code point before the caret.
TextRange deletionRange(const std::string& text, TextRange selection, Mark mark = {});
}  // namespace textedit

}  // namespace ui
