/*
 * Edits and measures a single line of UTF-8 text whose selection counts UTF-16 units, while
 * caretMark_ pairs such an offset with its byte offset. Typing and deleting go through
 * replaceAsUser, where the delegate can refuse and an action and a notification announce the
 * change; setText skips all of that. Gaining and losing first responder status switches editing_,
 * which in turn decides the side views, the clear button, the caret and the visible selection.
 * Drawing positions and touch hit tests both start from editingTextX, so they agree on alignment
 * and scrolling.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/foundation/Expand.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {
bool showsIn(TextFieldViewMode mode, bool editing) {
    switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing;
    case TextFieldViewMode::UnlessEditing: return !editing;
    case TextFieldViewMode::Always: return true;
    }
    // Reached only by a value outside the enumerators; such a mode shows nothing.
    return false;
}
}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField() {
    // Gives up the focus without TextField::resignFirstResponder, which would call the delegate
    // and send actions for a field being destroyed.
    if (isFirstResponder()) {
        Responder::clearFirstResponder();
        Keyboard::shared().update();
    }
}

void TextField::setText(const std::string& text) {
    text_ = text;
    const std::size_t end = text::utf16Length(text_);
    selection_ = {end, 0};
    // The end of the text in both countings: for "é" that is 1 UTF-16 unit and 2 bytes. The mark
    // has to be set anew whenever text_ is replaced, or it would point into the old string.
    caretMark_ = {end, text_.size()};
    invalidateIntrinsicContentSize();
}

void TextField::setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }

void TextField::setFont(const Font& font) {
    font_ = font;
    invalidateIntrinsicContentSize();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    invalidateIntrinsicContentSize();
}

void TextField::setLeftView(ViewPtr view) {
    // The old view is removed only if it is still a child here; it may have been given to another
    // parent since.
    if (leftView_ && leftView_->superview() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    placeSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftMode_ = mode;
    placeSideViews();
}

void TextField::setRightView(ViewPtr view) {
    if (rightView_ && rightView_->superview() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    placeSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightMode_ = mode;
    placeSideViews();
}

// Brings the subviews in line with the modes and editing_. A hidden side view is taken out of the
// hierarchy, not just made invisible, and layout and text measuring rely on that to ignore it.
// Call it after each change of a view, a mode or editing_.
void TextField::placeSideViews() {
    for (auto* side : {&leftView_, &rightView_}) {
        ViewPtr& v = *side;
        if (!v) continue;
        const bool shows = showsIn(side == &leftView_ ? leftMode_ : rightMode_, editing_);
        if (shows && v->superview() != this) addSubview(v);
        if (!shows && v->superview() == this) v->removeFromSuperview();
    }
    setNeedsLayout();
}

void TextField::layoutSubviews() {
    // Side views keep their own size, sit flush with the field's edge and are centred vertically.
    if (leftView_ && leftView_->superview() == this)
        leftView_->setFrame({0, (height() - leftView_->height()) / 2, leftView_->width(), leftView_->height()});
    if (rightView_ && rightView_->superview() == this)
        rightView_->setFrame({width() - rightView_->width(), (height() - rightView_->height()) / 2, rightView_->width(),
                              rightView_->height()});
}

void TextField::setSelectedRange(TextRange range) {
    const std::size_t units = text::utf16Length(text_);
    // The location is limited first, so the subtraction below cannot wrap around. In a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.location = std::min(range.location, units);
    range.length = std::min(range.length, units - range.location);
    selection_ = range;
}

void TextField::setInputSelection(TextRange range) {
    setSelectedRange(range);
    setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Keeps the field alive through the delegate calls and actions, which may release it.
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    Keyboard::Batch batch;
    if (!Responder::becomeFirstResponder()) return false;
    // Set before placeSideViews, which reads it to choose the views for the WhileEditing and
    // UnlessEditing modes.
    editing_ = true;
    // Clearing through setText sends no EditingChanged and does not ask the delegate.
    if (clearsOnBegin_) setText("");
    placeSideViews();
    sendActions(ControlEvent::EditingDidBegin);
    if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    // The delegate can keep the field in editing, except while the keyboard forces the end.
    if (!Keyboard::shared().isForcingEnd())
        if (auto* d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    Keyboard::Batch batch;
    Responder::resignFirstResponder();
    editing_ = false;
    // Marked text was never part of text_, so ending the editing discards it.
    marked_.clear();
    placeSideViews();
    sendActions(ControlEvent::EditingDidEnd);
    if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
    return true;
}

// The common path of typed and deleted text. The delegate is asked before anything changes; text,
// caret and size are then settled before the action and the notification go out, so listeners read
// the finished state. The selection collapses to a caret at the offset replace returns.
void TextField::replaceAsUser(TextRange range, const std::string& replacement) {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return;
    const std::size_t caret = textedit::replace(text_, range, replacement, caretMark_);
    selection_ = {caret, 0};
    invalidateIntrinsicContentSize();
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    // Dropped first, so that the inserted text takes the place of the marked text instead of
    // showing beside it.
    marked_.clear();
    replaceAsUser(selection_, text);
}

void TextField::deleteBackward() {
    if (!isFirstResponder()) return;
    const TextRange r = textedit::deletionRange(text_, selection_, caretMark_);
    // Nothing to delete, so the delegate is not asked and no change is announced.
    if (r.length == 0) return;
    replaceAsUser(r, "");
}

void TextField::returnKeyPressed() {
    if (!isFirstResponder()) return;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    // Read before sending, as an action may add or remove listeners. Without a listener for this
    // event the return key leaves the field in editing.
    const bool listens = hasActions(ControlEvent::EditingDidEndOnExit);
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (listens) resignFirstResponder();
}

void TextField::clearAsUser() {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    // Checked after the delegate call, so the delegate is asked even for an empty field, but no
    // change is announced then.
    if (text_.empty()) return;
    text_.clear();
    selection_ = {0, 0};
    caretMark_ = {};
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

bool TextField::isClearButtonShown() const { return !text_.empty() && showsIn(clearMode_, editing_); }

Rect TextField::clearButtonRect() const {
    if (!isClearButtonShown()) return {};
    const double right = textRight();
    // Centres the button in its room: with a room of 30 and a side of 20 it would start 25 left of
    // the text's right limit and end 5 short of it.
    return {right - (kClearButtonRoom + kClearButtonSide) / 2, (height() - kClearButtonSide) / 2, kClearButtonSide,
            kClearButtonSide};
}

void TextField::touchesBegan(const TouchSet& touches, const Event& event) {
    // The clear button takes a touch anywhere in its room, the field's height.
    const double right = textRight();
    touchOnClearButton_ =
        isClearButtonShown() && !touches.empty() &&
        Rect{right - kClearButtonRoom, 0, kClearButtonRoom, height()}.contains(touches.front()->locationInView(this));
    // A touch selects text only if the field was already editing when it began; the touch that
    // starts the editing does not.
    selecting_ = editing_ && !touchOnClearButton_ && !touches.empty();
    dragged_ = false;
    if (selecting_ && textedit::caretFollowsPointer())
        textedit::placeCaret(*this, offsetAt(touches.front()->locationInView(this)));
    Control::touchesBegan(touches, event);
}

void TextField::touchesMoved(const TouchSet& touches, const Event& event) {
    if (selecting_ && editing_ && !touches.empty()) {
        // A finger's drag selects from where it went down.
        if (!std::exchange(dragged_, true) && !textedit::caretFollowsPointer())
            textedit::placeCaret(*this, offsetAt(touches.front()->previousLocationInView(this)));
        textedit::extendTo(*this, offsetAt(touches.front()->locationInView(this)));
    }
    Control::touchesMoved(touches, event);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // Both values are taken before the base class handles the end of the touch, and the clear flag
    // is reset even if the touch ends outside.
    const bool inside = isTouchInside();
    const bool clear = std::exchange(touchOnClearButton_, false);
    selecting_ = false;
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    auto keep = weak_from_this().lock();
    if (clear && isClearButtonShown()) clearAsUser();
    // Remembered because touchesBegan places no caret in a field that was not editing; the last
    // branch makes up for that.
    const bool wasEditing = editing_;
    becomeFirstResponder();
    // Stops if the delegate refused the editing, or if the touch was on the clear button and must
    // not move the caret.
    if (!editing_ || clear || touches.empty()) return;
    const Touch& touch = *touches.front();
    if (touch.tapCount == 2 && !dragged_)
        textedit::selectWord(*this, offsetAt(touch.locationInView(this)));
    else if (!wasEditing && textedit::caretFollowsPointer())
        textedit::placeCaret(*this, offsetAt(touch.locationInView(this)));
}

void TextField::didMoveToWindow() {
    if (!window() && isFirstResponder()) {
        Keyboard::Batch batch;
        // A field without a window cannot stay first responder, so a refusal by the delegate is
        // overridden here.
        if (!resignFirstResponder()) {
            Responder::resignFirstResponder();
            editing_ = false;
        }
    }
}

// The right limit for the text and the clear button. The right view counts only while it is a
// subview, and its frame must be laid out for the result to be current.
double TextField::textRight() const {
    double right = width() - (borderStyle_ == TextBorderStyle::None ? 0 : 7);
    for (const auto& sub : subviews())
        if (sub.get() == rightView_.get()) right = std::min(right, sub->frame().x);
    return right;
}

Rect TextField::textRect() const {
    double left = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    for (const auto& sub : subviews())
        if (sub.get() == leftView_.get()) left = std::max(left, sub->frame().maxX());
    const double right = textRight() - (isClearButtonShown() ? kClearButtonRoom : 0);
    // The width is held at zero when the side views and the clear button leave no room.
    return {left, 0, std::max(0.0, right - left), height()};
}

void TextField::setMarkedText(const std::string& marked) {
    // Secure fields take no marked text, since shownText would show it in the clear.
    if (!editing_ || isSecureTextEntry() || marked == marked_) return;
    marked_ = marked;
    setNeedsDisplay();
}

std::string TextField::shownText() const {
    if (text_.empty() && marked_.empty()) return placeholder_;
    if (!marked_.empty()) {
        std::string shown = text_;
        // Marked text is inserted into a copy at the start of the selection; text_ stays unchanged
        // until insertText.
        shown.insert(text::utf8Offset(text_, selection_.location), marked_);
        return shown;
    }
    if (!isSecureTextEntry()) return text_;
    std::string dots;
    // One dot for each UTF-16 unit, not for each character, so an emoji of two units gives two
    // dots. offsetX and offsetAt count the same way.
    for (std::size_t i = text::utf16Length(text_); i > 0; --i) dots += "•";
    return dots;
}

double TextField::editingTextX() const {
    const Rect area = textRect();
    // The placeholder counts as zero width, so the caret of an empty field stands where typed text
    // would begin.
    const double textWidth =
        text_.empty() && marked_.empty() ? 0 : TextMeasure::singleLineSize(shownText(), font_).width;
    const double free = area.width - textWidth - kCaretWidth;
    // Text too wide for the area ignores the alignment and starts at the left, shifted by the
    // scroll offset.
    if (free < 0) return area.x - textOffset();
    switch (alignment_) {
    case TextAlignment::Center: return area.x + free / 2;
    case TextAlignment::Right: return area.x + free;
    default: return area.x;
    }
}

double TextField::caretX() const { return offsetX(selection_.location); }

double TextField::offsetX(std::size_t units) const {
    if (text_.empty()) return 0;
    const std::string shown = shownText();
    // Turns units into a byte length of the shown string. In a secure field each unit is one dot
    // of 3 bytes, so 2 units are 6 bytes; otherwise the offset is looked up in text_.
    const std::size_t bytes =
        isSecureTextEntry() ? units * std::string_view("•").size() : textedit::byteOffset(text_, units, caretMark_);
    return TextMeasure::singleLineSize(std::string_view(shown).substr(0, bytes), font_).width;
}

std::size_t TextField::offsetAt(Point point) const {
    if (text_.empty()) return 0;
    const double x = point.x - editingTextX();
    double at = 0;
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text_.size();) {
        const char32_t cp = text::decodeUtf8(text_, pos);
        // Code points from 0x10000 up take two UTF-16 units, so the result never falls between the
        // halves of a pair.
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        const double advance =
            isSecureTextEntry() ? width * TextMeasure::advance(U'•', font_) : TextMeasure::advance(cp, font_);
        // The middle of a character divides its two sides: for a first character 10 wide, x = 4
        // gives the offset before it and x = 5 the one after it.
        if (x < at + advance / 2) return units;
        at += advance;
        units += width;
    }
    return units;
}

Rect TextField::selectionRect() const {
    if (!editing_ || selection_.length == 0) return {};
    const double x0 = editingTextX() + offsetX(selection_.location);
    const double x1 = editingTextX() + offsetX(selection_.location + selection_.length);
    const Rect area = textRect();
    // A selection scrolled partly out of view is cut to the text area; if nothing of it remains,
    // the result is an empty rectangle.
    const double left = std::max(x0, area.x), right = std::min(x1, area.maxX());
    if (right <= left) return {};
    const double h = font_.lineHeight();
    return {left, (height() - h) / 2, right - left, h};
}

double TextField::textOffset() const {
    if (!editing_ || (text_.empty() && marked_.empty())) return 0;
    const double textWidth = TextMeasure::singleLineSize(shownText(), font_).width;
    const double room = textRect().width;
    if (textWidth + kCaretWidth <= room) return 0;
    // Scrolls just far enough to keep the caret at the right edge. With a room of 100, a text of
    // 150 and a caret 2 wide, a caret at 120 gives 22, one at 150 gives the maximum of 52, and one
    // at 40 gives 0.
    return std::clamp(caretX() + kCaretWidth - room, 0.0, textWidth + kCaretWidth - room);
}

Rect TextField::caretRect() const {
    if (!editing_) return {};
    const double h = font_.lineHeight();
    return {editingTextX() + caretX(), (height() - h) / 2, kCaretWidth, h};
}

bool TextField::isCaretVisible() const {
    if (!editing_) return false;
    const Rect caret = caretRect(), area = textRect();
    // Half a point of tolerance on each side absorbs rounding in the measured widths.
    return caret.x >= area.x - 0.5 && caret.maxX() <= area.maxX() + 0.5 && caret.y >= -0.5 &&
           caret.maxY() <= height() + 0.5;
}

Size TextField::intrinsicContentSize() const {
    const double pad =
        borderStyle_ == TextBorderStyle::RoundedRect ? 14 : (borderStyle_ == TextBorderStyle::None ? 0 : 8);
    // An empty field is sized by its placeholder. Side views and the clear button do not count
    // towards the width.
    const Size t = TextMeasure::roundedUp(TextMeasure::singleLineSize(text_.empty() ? placeholder_ : text_, font_));
    return {t.width + pad, std::max(t.height, font_.lineHeight()) + pad};
}

void TextField::describe(std::string& out) const {
    Control::describe(out);
    if (!text_.empty()) {
        // Secure text is written as dots, and its selection is left out below, so the dump shows
        // its length but not its content.
        if (isSecureTextEntry()) {
            std::string dots;
            for (std::size_t i = 0; i < text::utf16Length(text_); ++i) dots += "•";
            out += " text=" + dump::quoted(dots);
        } else {
            out += " text=" + dump::quoted(text_);
        }
    } else if (!placeholder_.empty()) {
        out += " placeholder=" + dump::quoted(placeholder_);
    }
    if (isSecureTextEntry()) out += " secure";
    if (isFirstResponder()) out += " first-responder";
    if (editing_ && selection_.length > 0 && !isSecureTextEntry())
        out += " selected=" + dump::quoted(text::substringUtf16(text_, selection_.location, selection_.length));
}

}  // namespace ui
