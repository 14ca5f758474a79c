#pragma once
// A multi-line text entry that shows a grey hint while its text is empty. The hint label is made
// at the first drawing with a non-empty placeholder (tag 999, behind the other subviews, in the
// view's font and the placeholder colour of that moment); each drawing gives it the placeholder's
// text and shows it while the text is empty. Only textChanged() hides it: the view calls it on
// every text view's change notification, and owners call it after setting the text in code.
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

class ZRTextView : public ui::TextView {
public:
    static constexpr std::int64_t kPlaceHolderLabelTag = 999;

    explicit ZRTextView(const ui::Rect& frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const ui::Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const ui::Color& color) { placeholderColor_ = color; }
    // None before the first drawing with a placeholder.
    const std::shared_ptr<ui::Label>& placeHolderLabel() const { return placeHolderLabel_; }

    // Shows the hint (opaque) while this view's text is empty and hides it (transparent)
    // otherwise, at once; nothing while the placeholder is empty.
    void textChanged();

    void draw(const ui::Rect& rect) override;

private:
    std::string placeholder_;
    ui::Color placeholderColor_ = ui::Color::lightGray();
    std::shared_ptr<ui::Label> placeHolderLabel_;
    foundation::ObserverToken textObserver_;
};
