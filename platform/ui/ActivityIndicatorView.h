/*
 * Declares a spinner view whose visibility follows startAnimating and stopAnimating, while its
 * style alone decides its size.
 */
#pragma once
// A spinner: 20 × 20 points (37 × 37 for the large style). While stopped it is hidden when
// hidesWhenStopped is on (the default).
#include <optional>

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    const std::optional<Color>& color() const { return color_; }
    void setColor(const std::optional<Color>& color) { color_ = color; }

    Size intrinsicContentSize() const override;
    // The offered size is ignored: the spinner neither grows nor shrinks to fit.
    Size sizeThatFits(Size) const override { return intrinsicContentSize(); }
    void describe(std::string& out) const override;

private:
    ActivityIndicatorStyle style_;
    // Changed only by startAnimating and stopAnimating; hiding the view by setHidden leaves it as
    // it is.
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    // Empty until setColor gives one; setting an empty value clears it again.
    std::optional<Color> color_;
};

}  // namespace ui
