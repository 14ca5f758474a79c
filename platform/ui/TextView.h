#pragma once
// A scrolling text input of several lines. Text set from code tells nobody; typing asks the
// delegate's textViewShouldChangeTextInRange (UTF-16 range, replacement; the return key sends
// "\n"), changes the text, tells textViewDidChange and posts kTextViewTextDidChangeNotification
// with the view as object. Only an editable text view takes the keyboard (a tap, or
// becomeFirstResponder), with the delegate's should/did begin and end editing around it.
//
// Metrics: the text is laid out (TextMeasure, word wrap) within the width less the container
// insets (8 top and bottom by default) and 5 points of padding on each side; the content size
// follows it. The caret rectangle is 2 points wide and one line high. After the delegate heard of
// a typed change, the view scrolls the least distance that shows the caret.
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class TextView;

inline constexpr const char* kTextViewTextDidChangeNotification = "TextViewTextDidChangeNotification";

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldChangeTextInRange(TextView& /*textView*/, TextRange /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*textView*/) {}
    virtual void textViewDidChangeSelection(TextView& /*textView*/) {}
};

class TextView : public ScrollView, public TextInput {
public:
    static constexpr double kLinePadding = 5;

    explicit TextView(const Rect& frame = {});
    ~TextView() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& inset);

    TextViewDelegate* delegate() const { return delegate_.get(); }
    // Also the scroll view's delegate.
    void setDelegate(WeakRef<TextViewDelegate> delegate);

    bool isEditing() const { return editing_; }
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    // The caret at the start of the selection (after an input method's composition), in the
    // view's content coordinates.
    Rect caretRectForSelectionStart() const;
    const std::string& inputText() const override { return text_; }
    TextRange inputSelection() const override { return selection_; }
    void setInputSelection(TextRange range) override;
    // The character boundary nearest to `point` (content coordinates).
    std::size_t offsetAt(Point point) const;
    // A selection's highlight, a rectangle per line it covers (content coordinates), while the
    // view is edited; none without one.
    std::vector<Rect> selectionRects() const;

    // An input method's composition while the view is edited: shown at the caret (underlined),
    // not yet part of the text; none once committed (typed), or when editing ends.
    const std::string& markedText() const { return marked_; }
    void setMarkedText(const std::string& marked) override;
    // The text as drawn: the composition at the caret.
    std::string shownText() const;
    // The shown text laid out at the view's width, as it is drawn.
    const TextLayout& shownLayout() const;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override { insertText("\n"); }

    // The view's width and the height its text needs at that width.
    Size sizeThatFits(Size size) const override;
    void setFrame(const Rect& frame) override;
    // While the view is edited a drag selects (it does not scroll) and a double tap selects the
    // word; a tap places the caret where it lands when the caret follows the pointer
    // (textedit::setCaretFollowsPointer).
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void didMoveToWindow() override;
    void describe(std::string& out) const override;

private:
    void replaceAsUser(TextRange range, const std::string& replacement);
    void updateContentSize();
    void scrollToCaret();
    double textWidth(double viewWidth) const;

    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets containerInset_{8, 0, 8, 0};
    WeakRef<TextViewDelegate> delegate_;
    bool editing_ = false;
    TextRange selection_;
    // Where the last edit left the caret, to find the next edit's place from.
    textedit::Mark caretMark_;
    // The last text laid out: an edit lays out again only from the line before the one it
    // changed, so that a key typed into a long text costs what its paragraph does.
    struct LaidOut {
        std::string text;
        double width = -1;
        Font font;
        TextLayout layout;
    };
    mutable LaidOut laidOut_;
    const TextLayout& layoutOf(const std::string& text, double width) const;
    std::string marked_;
    bool selecting_ = false;
    bool dragged_ = false;
};

}  // namespace ui
