#pragma once
// A row of 5-point image dots, 3 points apart: "point_yellow" for the current page,
// "point_gray" for the others. No dots until setNumberOfPage().
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"

class ZRPageControl : public ui::View {
public:
    static constexpr double kDotSize = 5;
    static constexpr double kDotPitch = 8;

    explicit ZRPageControl(const ui::Rect& frame = {});

    // Replaces the dots with `numberOfPage` grey ones and resizes to fit them (origin kept); marks
    // no dot. Zero dots: zero width.
    void setNumberOfPage(std::size_t numberOfPage);
    std::size_t currentPage() const { return currentPage_; }
    // Stores the page and recolours every dot.
    void setCurrentPage(std::size_t currentPage);
    const std::vector<std::shared_ptr<ui::ImageView>>& pointArray() const { return pointArray_; }

private:
    std::size_t currentPage_ = 0;
    std::vector<std::shared_ptr<ui::ImageView>> pointArray_;
};
