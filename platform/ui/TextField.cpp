#include "platform/ui/TextField.h"

#include "platform/foundation/Expand.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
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
    return false;
}
}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField() {
    if (isFirstResponder()) {
        Responder::clearFirstResponder();
        Keyboard::shared().update();
    }
}

void TextField::setText(const std::string& text) {
    text_ = text;
    const std::size_t end = text::utf16Length(text_);
    selection_ = {end, 0};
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
    if (leftView_ && leftView_->superview() == this)
        leftView_->setFrame({0, (height() - leftView_->height()) / 2, leftView_->width(), leftView_->height()});
    if (rightView_ && rightView_->superview() == this)
        rightView_->setFrame({width() - rightView_->width(), (height() - rightView_->height()) / 2, rightView_->width(),
                              rightView_->height()});
}

void TextField::setSelectedRange(TextRange range) {
    const std::size_t units = text::utf16Length(text_);
    range.location = std::min(range.location, units);
    range.length = std::min(range.length, units - range.location);
    selection_ = range;
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    Keyboard::Batch batch;
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBegin_) setText("");
    placeSideViews();
    sendActions(ControlEvent::EditingDidBegin);
    if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = weak_from_this().lock();
    if (!Keyboard::shared().isForcingEnd())
        if (auto* d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    Keyboard::Batch batch;
    Responder::resignFirstResponder();
    editing_ = false;
    placeSideViews();
    sendActions(ControlEvent::EditingDidEnd);
    if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
    return true;
}

void TextField::replaceAsUser(TextRange range, const std::string& replacement) {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return;
    const std::size_t caret = textedit::replace(text_, range, replacement);
    selection_ = {caret, 0};
    invalidateIntrinsicContentSize();
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    replaceAsUser(selection_, text);
}

void TextField::deleteBackward() {
    if (!isFirstResponder()) return;
    const TextRange r = textedit::deletionRange(text_, selection_);
    if (r.length == 0) return;
    replaceAsUser(r, "");
}

void TextField::returnKeyPressed() {
    if (!isFirstResponder()) return;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    const bool listens = hasActions(ControlEvent::EditingDidEndOnExit);
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (listens) resignFirstResponder();
}

void TextField::clearAsUser() {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    text_.clear();
    selection_ = {0, 0};
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    const bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) becomeFirstResponder();
}

void TextField::didMoveToWindow() {
    if (!window() && isFirstResponder()) {
        Keyboard::Batch batch;
        if (!resignFirstResponder()) {
            Responder::resignFirstResponder();
            editing_ = false;
        }
    }
}

Size TextField::intrinsicContentSize() const {
    const double pad =
        borderStyle_ == TextBorderStyle::RoundedRect ? 14 : (borderStyle_ == TextBorderStyle::None ? 0 : 8);
    const Size t = TextMeasure::singleLineSize(text_.empty() ? placeholder_ : text_, font_);
    return {t.width + pad, std::max(t.height, font_.lineHeight()) + pad};
}

void TextField::describe(std::string& out) const {
    Control::describe(out);
    if (!text_.empty()) {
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
}

}  // namespace ui
