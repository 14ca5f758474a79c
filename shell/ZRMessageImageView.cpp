/*
 * Builds an overlay whose picture and label sit in one content view, so that both can be shifted
 * together over the white background. The static show functions create the overlay at the host's
 * bounds, fill it, add it and start the fade. Hiding works by class among the host's subviews, so
 * callers needn't keep the returned pointer.
 */
#include "shell/ZRMessageImageView.h"

namespace {
constexpr double kLabelHeight = 30;
constexpr double kGap = 20;
}  // namespace

ZRMessageImageView::ZRMessageImageView(const ui::Rect& frame) : FadingView(frame) {
    setBackgroundColor(ui::Color::whiteColor());

    messageImageView_ = std::make_shared<ui::View>(bounds());
    messageImageView_->setBackgroundColor(ui::Color::clear());
    messageImageView_->setAutoresizingMask(ui::FlexibleHeight);
    addSubview(messageImageView_);

    const ui::ImagePtr picture = ui::Image::named("img_download");
    // Without the picture the view gets a zero size, and the layout then centres just the gap and
    // the label.
    logoImgView_ = std::make_shared<ui::ImageView>(
        ui::Rect{0, 0, picture ? picture->size().width : 0, picture ? picture->size().height : 0});
    logoImgView_->setImage(picture);
    logoImgView_->setUserInteractionEnabled(true);
    messageImageView_->addSubview(logoImgView_);

    msLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width, kLabelHeight});
    msLabel_->setFont(ui::Font::boldSystemFont(14));
    msLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    msLabel_->setTextAlignment(ui::TextAlignment::Center);
    msLabel_->setNumberOfLines(1);
    msLabel_->setBackgroundColor(ui::Color::clear());
    messageImageView_->addSubview(msLabel_);

    // The layout reads the picture's size and the content view's width, so it has to run after all
    // three views exist.
    updateMessageFrameByViewFrame(frame);
}

std::shared_ptr<ZRMessageImageView> ZRMessageImageView::showMSGAddedTo_ImageAddtext_animated(ui::View& view,
                                                                                             const std::string& text,
                                                                                             bool animated) {
    auto overlay = std::make_shared<ZRMessageImageView>(view.bounds());
    overlay->setText(text);
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ZRMessageImageView> ZRMessageImageView::showMSGAddedTo_text_xOffset_yOffset_animated(
    ui::View& view, const std::string& text, float xOffset, float yOffset, bool animated) {
    auto overlay = std::make_shared<ZRMessageImageView>(view.bounds());
    overlay->setText(text);
    overlay->setXOffset(xOffset);
    overlay->setYOffset(yOffset);
    // The offsets must be stored first, since this call reads them. It moves the content view
    // only; the overlay itself still covers the host's bounds.
    overlay->setImgeFrame();
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

void ZRMessageImageView::hideMSGForView(ui::View& view, bool /*animated*/) { hideAllIn<ZRMessageImageView>(view); }

// The picture, gap and label are treated as one block. With a frame 480 high and a picture 100
// high, top is (480 - 100 - 50) / 2 = 165, the label starts at 165 + 100 + 20 = 285 and ends at
// 315, leaving 165 below. The height comes from the argument, but the horizontal centre comes from
// the content view's own width.
void ZRMessageImageView::updateMessageFrameByViewFrame(const ui::Rect& frame) {
    const ui::Size picture = logoImgView_->frame().size();
    const float top = (static_cast<float>(frame.height) - static_cast<float>(picture.height) -
                       static_cast<float>(kGap + kLabelHeight)) /
                      2.0f;
    // With a height of 120 and the same picture, top is -15, so the picture is hidden and the
    // label goes to (120 - 30) / 2 = 45. An exact fit, where top is 0, still shows the picture.
    if (top < 0) {
        logoImgView_->setHidden(true);
        msLabel_->setTop((frame.height - msLabel_->height()) / 2);
        return;
    }
    // A later call with a taller frame brings back a picture hidden by an earlier one.
    logoImgView_->setHidden(false);
    logoImgView_->setFrame({messageImageView_->width() / 2 - picture.width / 2, top, picture.width, picture.height});
    msLabel_->setTop(logoImgView_->bottom() + kGap);
}

void ZRMessageImageView::setImgeFrame() {
    // The shift starts from the current frame, so calling this twice moves the content by twice
    // the offsets.
    messageImageView_->setFrame(messageImageView_->frame().offset(xOffset_, yOffset_));
}

void ZRMessageImageView::setText(const std::string& text) {
    text_ = text;
    msLabel_->setText(text);
    setNeedsDisplay();
}
