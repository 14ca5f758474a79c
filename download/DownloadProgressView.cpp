/*
 * Turns a done and a total count into a share and paints it as two lines and a label. An update
 * stores the share and asks for a redraw; draw then paints track, bar and label from the stored
 * fields, so viewWidth must be set before it runs.
 */
#include "download/DownloadProgressView.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/GraphicsContext.h"

DownloadProgressView::DownloadProgressView(const ui::Rect& frame) : ui::View(frame) { awakeFromNib(); }

void DownloadProgressView::awakeFromNib() {
    setBackgroundColor(ui::Color::whiteColor());
    pencent = 0;
}

void DownloadProgressView::updatePencentWithNum_TotalNum(double done, double total) {
    num = done;
    totalNum = total;
    pencent = static_cast<float>(done / total);
    // Tested before the clamp: 5 of 0 (infinite) tells the delegate, while 0 of 0 (not a number)
    // fails the comparison and does not, though both end as 1. Each further update at 1 or more
    // tells it again.
    if (pencent >= 1) {
        if (auto* d = delegate()) d->finishTranslate();
    }
    if (std::isnan(pencent))
        pencent = 1;
    else if (pencent < 0)
        pencent = 0;
    else if (pencent > 1)
        pencent = 1;
    setNeedsDisplay();
}

void DownloadProgressView::draw(const ui::Rect&) {
    addBackColor();
    drawProgress();

    // Without this, the labels of earlier drawings would pile up as subviews.
    if (tipLabel_) tipLabel_->removeFromSuperview();
    char text[96];
    std::snprintf(text, sizeof text, "%.f个/%.f个", num, totalNum);
    tipLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 20, viewWidth, 21});
    tipLabel_->setText(text);
    tipLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
    tipLabel_->setFont(ui::Font::systemFont(12));
    tipLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(tipLabel_);
}

void DownloadProgressView::addBackColor() {
    auto* context = ui::GraphicsContext::current();
    if (!context) return;
    context->setLineWidth(6);
    context->setLineCap(ui::LineCap::Round);
    context->setStrokeColor(backColor.value_or(defaultBackColor()));
    context->moveTo({11, 5});
    context->addLineTo({viewWidth - 11, 5});
    context->strokePath();
}

void DownloadProgressView::drawProgress() {
    auto* context = ui::GraphicsContext::current();
    if (!context || pencent == 0 || pencent > 1) return;
    context->setLineWidth(4);
    // The exact comparison holds because an update clamps a finished share to exactly 1.
    if (pencent == 1) {
        context->setStrokeColor(finishColor.value_or(ui::Color::whiteColor()));
        context->moveTo({11, 5});
        context->addLineTo({viewWidth - 11, 5});
    } else {
        context->setLineCap(ui::LineCap::Round);
        context->setStrokeColor(unFinishColor.value_or(ui::Color::whiteColor()));
        context->moveTo({11, 5});
        context->addLineTo({static_cast<double>(pencent) * (viewWidth - 11), 5});
    }
    context->strokePath();
}
