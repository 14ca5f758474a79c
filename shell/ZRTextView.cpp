#include "shell/ZRTextView.h"

#include <algorithm>

ZRTextView::ZRTextView(const ui::Rect& frame) : TextView(frame) {
    // Any text view's change: this view looks at its own text again.
    textObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::kTextViewTextDidChangeNotification, [this](const foundation::Notification&) { textChanged(); });
}

void ZRTextView::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void ZRTextView::textChanged() {
    if (placeholder_.empty() || !placeHolderLabel_) return;
    placeHolderLabel_->setAlpha(text().empty() ? 1 : 0);
}

void ZRTextView::draw(const ui::Rect& rect) {
    if (!placeholder_.empty()) {
        if (!placeHolderLabel_) {
            placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 8, width() - 16, 0});
            // Wrapped, and cut with "…" on the last line the view has room for.
            placeHolderLabel_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
            placeHolderLabel_->setFont(font());
            placeHolderLabel_->setBackgroundColor(ui::Color::clear());
            placeHolderLabel_->setTextColor(placeholderColor_);
            placeHolderLabel_->setAlpha(0);
            placeHolderLabel_->setTag(kPlaceHolderLabelTag);
            addSubview(placeHolderLabel_);
        }
        placeHolderLabel_->setText(placeholder_);
        // As many lines as the view has room for below the label's top, within the width it was
        // made with.
        const double room = height() - placeHolderLabel_->top();
        const double lineHeight = placeHolderLabel_->font().lineHeight();
        placeHolderLabel_->setNumberOfLines(std::max(1, static_cast<int>(room / lineHeight)));
        const double widest = width() - 16;
        placeHolderLabel_->setWidth(widest);
        placeHolderLabel_->sizeToFit();
        placeHolderLabel_->setWidth(std::min(placeHolderLabel_->width(), widest));
        sendSubviewToBack(*placeHolderLabel_);
        if (text().empty()) placeHolderLabel_->setAlpha(1);
    }
    TextView::draw(rect);
}
