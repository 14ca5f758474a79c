#include "platform/ui/ProgressView.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect{0, 0, 0, 2}), style_(style) {}

ProgressView::ProgressView(const Rect& frame) : View(frame) {}

void ProgressView::setProgress(float progress, bool) {
    const float p = std::clamp(progress, 0.0f, 1.0f);
    if (p == progress_) return;
    progress_ = p;
    setNeedsDisplay();
}

void ProgressView::describe(std::string& out) const {
    View::describe(out);
    out += " progress=" + dump::number(progress_);
}

}  // namespace ui
