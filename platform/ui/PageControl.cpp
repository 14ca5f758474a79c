/*
 * Keeps a current page within a page count and lets a tap step it by one.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Clamps the old page to the new count: page 4 of 5 becomes 2 when 3 pages are left, and 0
    // when none are.
    setCurrentPage(current_);
    invalidateIntrinsicContentSize();
}

void PageControl::setCurrentPage(int page) {
    const int p = std::clamp(page, 0, std::max(0, pages_ - 1));
    if (p == current_) return;
    current_ = p;
    setNeedsDisplay();
}

void PageControl::endTracking(const Touch& touch) {
    const Point p = touch.locationInView(this);
    if (!pointInside(p)) return;
    const int before = current_;
    setCurrentPage(p.x < width() / 2 ? current_ - 1 : current_ + 1);
    // A tap past the first or last page is clamped to no change and sends nothing.
    // setCurrentPage() sends no event itself.
    if (current_ != before) sendActions(ControlEvent::ValueChanged);
}

void PageControl::describe(std::string& out) const {
    Control::describe(out);
    out += " page=" + std::to_string(current_) + "/" + std::to_string(pages_);
}

}  // namespace ui
