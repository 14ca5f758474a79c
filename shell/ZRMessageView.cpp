/*
 * Lays a white overlay with one text label over a host view and fades it in. The variants differ
 * in what the offsets move: nothing, the overlay, or the overlay and its label. The two offset
 * variants share makeOver, which prepares the overlay without adding it, so placement is finished
 * before the view is added and the fade starts.
 */
#include "shell/ZRMessageView.h"

ZRMessageView::ZRMessageView(const ui::Rect& frame) : FadingView(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    // The height starts at zero and is found by setText from the text itself.
    msLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width, 0});
    msLabel_->setFont(ui::Font::boldSystemFont(14));
    msLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    msLabel_->setTextAlignment(ui::TextAlignment::Center);
    msLabel_->setNumberOfLines(0);
    msLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(msLabel_);
}

// With a host of 320 by 480 and offsets (0, 40), the overlay lies at (0, 40) with its size
// unchanged and the label at its top. The offsets are stored before updateMessageFrame, which
// reads them.
std::shared_ptr<ZRMessageView> ZRMessageView::makeOver(ui::View& view, const std::string& text, float xOffset,
                                                       float yOffset) {
    auto overlay = std::make_shared<ZRMessageView>(view.bounds());
    overlay->setXOffset(xOffset);
    overlay->setYOffset(yOffset);
    overlay->updateMessageFrame();
    overlay->setText(text);
    overlay->msLabel_->setTop(0);
    return overlay;
}

std::shared_ptr<ZRMessageView> ZRMessageView::showMSGAddedTo_text_animated(ui::View& view, const std::string& text,
                                                                           bool animated) {
    auto overlay = std::make_shared<ZRMessageView>(view.bounds());
    overlay->setText(text);
    overlay->msLabel_->setTop(20);
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ZRMessageView> ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(ui::View& view,
                                                                                           const std::string& text,
                                                                                           float xOffset, float yOffset,
                                                                                           bool animated) {
    auto overlay = makeOver(view, text, xOffset, yOffset);
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ZRMessageView> ZRMessageView::showFullMSGAddedTo(ui::View& view, const std::string& text, float xOffset,
                                                                 float yOffset, bool animated) {
    auto overlay = makeOver(view, text, xOffset, yOffset);
    // This has to follow makeOver, which sets the label's top to 0 and would otherwise undo the
    // vertical shift. With offsets (0, 40) the label is 40 down inside an overlay that is itself
    // 40 down, so the text starts 80 below the overlay's unshifted place.
    overlay->updateMessageTextFrame();
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ZRMessageView> ZRMessageView::showMSGAddedTo_animated(ui::View& view, bool animated) {
    // The default frame is empty, so a caller that wants something visible sets the frame and then
    // the text; setText takes the label's width from the overlay at that moment.
    auto overlay = std::make_shared<ZRMessageView>();
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

void ZRMessageView::hideMSGForView(ui::View& view, bool /*animated*/) { hideAllIn<ZRMessageView>(view); }

void ZRMessageView::setText(const std::string& text) {
    text_ = text;
    msLabel_->setText(text);
    msLabel_->sizeToFit();
    // sizeToFit may leave the label as narrow as its text; restoring the full width keeps the
    // centred alignment relative to the overlay.
    msLabel_->setWidth(width());
    setNeedsDisplay();
}

// The offsets are added to the present frame, so repeated calls add up; the same holds for
// updateMessageTextFrame.
void ZRMessageView::updateMessageFrame() { setFrame(frame().offset(xOffset_, yOffset_)); }

void ZRMessageView::updateMessageTextFrame() { msLabel_->setFrame(msLabel_->frame().offset(xOffset_, yOffset_)); }
