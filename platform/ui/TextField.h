#pragma once
// A one-line text input. Text set from code sends no events and posts nothing; typing (through
// the keyboard) asks the delegate's textFieldShouldChangeCharactersInRange with the UTF-16 range
// and the replacement, then changes the text, sends EditingChanged and posts
// kTextFieldTextDidChangeNotification with the field as object.
//
// Editing: a tap on an enabled field, or becomeFirstResponder, asks textFieldShouldBeginEditing,
// makes it the first responder (the current one resigns first), sends EditingDidBegin and tells
// textFieldDidBeginEditing; then the keyboard comes up. Resigning asks textFieldShouldEndEditing,
// sends EditingDidEnd and tells textFieldDidEndEditing. The return key asks textFieldShouldReturn;
// when that allows it, EditingDidEndOnExit is sent, and the field resigns when an action listens
// for that event. A field that leaves its window resigns.
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class TextField;

inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChangeNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

class TextField : public Control, public TextInput {
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const std::optional<Color>& color) { placeholderColor_ = color; }
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    const ImagePtr& background() const { return background_; }
    void setBackground(ImagePtr image) { background_ = std::move(image); }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearMode_ = mode; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr view);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const ViewPtr& rightView() const { return rightView_; }
    void setRightView(ViewPtr view);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<TextFieldDelegate> delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }

    // An input method's composition while it is being edited: shown at the caret (underlined),
    // not yet part of the text; none once committed (typed), given up or when editing ends. A
    // secure field takes none.
    const std::string& markedText() const { return marked_; }
    void setMarkedText(const std::string& marked) override;

    // What the field shows: where its text is drawn (the bounds less the border's inset and the
    // side views on show), and the text (the placeholder when empty; a dot for each UTF-16 unit of
    // a secure text; the composition of an input method at the caret). Without the keyboard, text too long for the
    // rectangle ends in "…"; with it, the line is scrolled just enough to show the caret (its end while typing at the
    // end).
    static constexpr double kCaretWidth = 2;
    Rect textRect() const;
    std::string shownText() const;
    // How far the shown text is scrolled left within the text rectangle (0 without the keyboard),
    // and where it starts while the field has the keyboard (in its alignment when it fits beside
    // the caret).
    double textOffset() const;
    double editingTextX() const;
    // The caret, in the field's coordinates, while the field has the keyboard (else empty), and
    // whether it lies within the text rectangle.
    Rect caretRect() const;
    bool isCaretVisible() const;
    // The selection (the caret when empty), in UTF-16 units.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    const std::string& inputText() const override { return text_; }
    TextRange inputSelection() const override { return selection_; }
    void setInputSelection(TextRange range) override;
    // The x of offset `units` on the shown line, from the text's start.
    double offsetX(std::size_t units) const;
    // The character boundary nearest to `point` (the field's coordinates) on the shown line.
    std::size_t offsetAt(Point point) const;
    // A selection's highlight (the caret's height, clipped to the text's rectangle) while the
    // field is edited; empty without one.
    Rect selectionRect() const;

    // The clear button, as the user taps it: asks textFieldShouldClear, then empties the text as
    // typing would (EditingChanged and the notification).
    void clearAsUser();
    // The clear button shows, as its mode says, while the field holds text: a circle of
    // kClearButtonSide points at the right end of the text's rectangle (left of a right view on
    // show), which it narrows by kClearButtonRoom. A tap on it clears the field (and starts editing).
    static constexpr double kClearButtonSide = 19;
    static constexpr double kClearButtonRoom = 27;
    bool isClearButtonShown() const;
    Rect clearButtonRect() const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;

    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    // While the field is edited a drag selects and a double tap selects the word there; a tap
    // places the caret where it lands when the caret follows the pointer
    // (textedit::setCaretFollowsPointer), else it leaves it (at the end when editing begins).
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void didMoveToWindow() override;
    void describe(std::string& out) const override;

private:
    void replaceAsUser(TextRange range, const std::string& replacement);
    // The caret's x in the shown text.
    double caretX() const;
    void placeSideViews();
    // The right end of the text before the clear button's room.
    double textRight() const;

    std::string text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ImagePtr background_;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    bool clearsOnBegin_ = false;
    bool touchOnClearButton_ = false;
    bool selecting_ = false;  // a touch that began while editing drags out a selection
    bool dragged_ = false;
    std::string marked_;
    ViewPtr leftView_;
    ViewPtr rightView_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
    WeakRef<TextFieldDelegate> delegate_;
    bool editing_ = false;
    TextRange selection_;
    // Where the last edit left the caret, to find the next edit's place from.
    textedit::Mark caretMark_;
};

}  // namespace ui
