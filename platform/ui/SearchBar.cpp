/*
 * Builds the bar's subview tree once, in the constructor, then relays what the field and the
 * cancel button report to whatever delegate() yields at that moment. The field's yes/no questions
 * are answered yes when there is no delegate, so a bar without one still edits normally. Showing
 * or hiding the cancel button runs a layout pass, which gives the field the width that is left.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/ViewDump.h"

namespace ui {

SearchBar::SearchBar(const Rect& frame) : View(frame) {
    content_ = std::make_shared<View>(bounds());
    backgroundView_ = std::make_shared<ImageView>();
    cancel_ = std::make_shared<Button>(ButtonType::System);
    cancel_->setTitle(std::string("取消"));
    cancel_->setHidden(true);
    field_ = std::make_shared<TextField>();
    field_->setFont(Font::systemFont(14));
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setReturnKeyType(ReturnKeyType::Search);
    // The field gets a plain pointer to the bar through its private base, and the destructor takes
    // it back.
    field_->setDelegate(static_cast<TextFieldDelegate*>(this));
    field_->addAction(ControlEvent::EditingChanged, [this](Control&) {
        if (auto* d = delegate()) d->searchBarTextDidChange(*this, field_->text());
    });
    cancel_->addAction(ControlEvent::TouchUpInside, [this](Control&) {
        // Holds the bar for the length of the call, so a delegate that drops its last other owner
        // does not destroy it midway. If no shared_ptr owns the bar, keep is null and the call
        // still goes ahead.
        auto keep = weak_from_this().lock();
        if (auto* d = delegate()) d->searchBarCancelButtonClicked(*this);
    });
    content_->addSubview(backgroundView_);
    content_->addSubview(cancel_);
    content_->addSubview(field_);
    addSubview(content_);
    layoutSubviews();
}

SearchBar::~SearchBar() {
    // The field and the button are shared and can outlive the bar, while the delegate pointer and
    // both lambdas refer to this, so all are unhooked here.
    field_->setDelegate(nullptr);
    field_->removeActions(ControlEvent::AllEvents);
    cancel_->removeActions(ControlEvent::AllEvents);
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    setNeedsLayout();
    layoutIfNeeded();
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    const double w = width();
    const double h = height();
    content_->setFrame(bounds());
    backgroundView_->setFrame(bounds());
    double right = w - 8;
    if (showsCancel_) {
        // In a bar 320 wide, a cancel button 40 wide starts at 272, so right is 264 and the field
        // is 256 wide; with the button hidden the field is 304 wide.
        const double cw = cancel_->intrinsicContentSize().width;
        cancel_->setFrame({w - 8 - cw, (h - 30) / 2, cw, 30});
        right = cancel_->left() - 8;
    }
    // The max keeps the width from going negative in a very narrow bar.
    field_->setFrame({8, (h - 28) / 2, std::max(0.0, right - 8), 28});
}

void SearchBar::describe(std::string& out) const {
    View::describe(out);
    if (barTint_) out += " barTint=" + barTint_->toString();
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
    auto* d = delegate();
    return !d || d->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (auto* d = delegate()) d->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&) {
    auto* d = delegate();
    return !d || d->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&) {
    if (auto* d = delegate()) d->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) {
    auto* d = delegate();
    return !d || d->searchBarShouldChangeTextInRange(*this, range, text);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
    auto keep = weak_from_this().lock();
    if (auto* d = delegate()) d->searchBarSearchButtonClicked(*this);
    return false;
}

}  // namespace ui
