/*
 * Shows a list of bar items as a row of views. setItems subscribes to each item, so a change in
 * one runs rebuild(), which swaps the subviews and lays them out at once. The arrays items_ and
 * views_ run in parallel, and layoutSubviews() relies on that when it measures in one walk and
 * places in a second.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

Toolbar::~Toolbar() {
    // The callbacks capture this, and the shared items may outlive the bar.
    for (auto& item : items_) item->observers().disconnect(this);
}

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, bool) {
    for (auto& item : items_) item->observers().disconnect(this);
    items_ = std::move(items);
    for (auto& item : items_) item->observers().connect(this, [this] { rebuild(); });
    rebuild();
}

void Toolbar::rebuild() {
    // A view that has since moved to another parent is left there.
    for (auto& v : views_)
        if (v && v->superview() == this) v->removeFromSuperview();
    views_.clear();
    for (auto& item : items_) {
        ViewPtr v = item->view();
        if (v) addSubview(v);
        // An empty pointer is stored too, so that views_[i] still belongs to items_[i].
        views_.push_back(v);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

Size Toolbar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void Toolbar::layoutSubviews() {
    const double h = height();
    std::vector<double> widths(items_.size(), 0);
    double used = 2 * kEdgeMargin;
    int flexible = 0;
    // The gap stands between two neighbours only; a flexible space takes its place.
    const auto gapBefore = [this](std::size_t i) {
        return i > 0 && !items_[i]->isFlexibleSpace() && !items_[i - 1]->isFlexibleSpace() ? kItemGap : 0.0;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isFlexibleSpace()) {
            ++flexible;
        } else {
            widths[i] = items_[i]->naturalWidth();
            used += widths[i];
        }
        used += gapBefore(i);
    }
    // In a bar 320 wide, two 50-point buttons around one flexible space use 32 + 100 = 132, so the
    // space gets 188 and the second button ends at 304. When items overflow, spaces shrink to 0.
    const double share = flexible > 0 ? std::max(0.0, width() - used) / flexible : 0;
    double x = kEdgeMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        x += gapBefore(i);
        const double w = items_[i]->isFlexibleSpace() ? share : widths[i];
        if (ViewPtr& v = views_[i]) {
            // A view without a height gets 30 points, 7 from the top of a 44-point bar.
            const double vh = v->height() > 0 ? v->height() : 30;
            v->setFrame({x, (h - vh) / 2, w, vh});
        }
        x += w;
    }
}

void Toolbar::describe(std::string& out) const {
    View::describe(out);
    if (barStyle_ == BarStyle::Black) out += " black";
    if (barTint_) out += " barTint=" + barTint_->toString();
    if (backgroundImage_) out += " bgImage=" + backgroundImage_->description();
    out += " items=" + std::to_string(items_.size());
}

}  // namespace ui
