#pragma once
// Page dots: 16 points per dot and 37 high by nature. A tap that lifts inside, left or right of
// the centre, moves to the previous or next page and sends ValueChanged.
#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);  // kept within 0 to pages − 1
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; }
    const std::optional<Color>& pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const std::optional<Color>& c) { tint_ = c; }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const std::optional<Color>& c) { currentTint_ = c; }

    static Size sizeForNumberOfPages(int pages) { return {16.0 * (pages < 0 ? 0 : pages), 37}; }
    Size intrinsicContentSize() const override { return sizeForNumberOfPages(pages_); }
    Size sizeThatFits(Size) const override { return intrinsicContentSize(); }
    void describe(std::string& out) const override;

protected:
    void endTracking(const Touch& touch) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> tint_;
    std::optional<Color> currentTint_;
};

}  // namespace ui
