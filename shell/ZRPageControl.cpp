/*
 * Rebuilds a row of image views when the page count changes and swaps their images when the
 * current page does. The stored page survives a rebuild, so new dots stay grey until
 * setCurrentPage() runs again.
 */
#include "shell/ZRPageControl.h"

ZRPageControl::ZRPageControl(const ui::Rect& frame) : View(frame) {}

void ZRPageControl::setNumberOfPage(std::size_t numberOfPage) {
    const auto old = subviews();
    for (const auto& view : old) view->removeFromSuperview();
    pointArray_.clear();
    const double n = static_cast<double>(numberOfPage);
    // Four dots take 5 * 4 + 3 * 3 = 29 points; zero dots would come to -3, hence their own case.
    setFrame({left(), top(), numberOfPage == 0 ? 0 : kDotSize * n + (kDotPitch - kDotSize) * (n - 1), kDotSize});
    for (std::size_t i = 0; i < numberOfPage; ++i) {
        auto dot = std::make_shared<ui::ImageView>(ui::Rect{kDotPitch * static_cast<double>(i), 0, kDotSize, kDotSize});
        dot->setImage(ui::Image::named("point_gray"));
        addSubview(dot);
        pointArray_.push_back(std::move(dot));
    }
}

void ZRPageControl::setCurrentPage(std::size_t currentPage) {
    currentPage_ = currentPage;
    for (std::size_t i = 0; i < pointArray_.size(); ++i)
        pointArray_[i]->setImage(ui::Image::named(i == currentPage_ ? "point_yellow" : "point_gray"));
}
