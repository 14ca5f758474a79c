/*
 * Fills a fading view with one picture button: the constructor wires the tap to the weakly held
 * delegate, each showing puts on the picture and requests layout, and layout sizes and centres the
 * button.
 */
#include "shell/HomeNoNetWorkView.h"

HomeNoNetWorkView::HomeNoNetWorkView(const ui::Rect& frame) : FadingView(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    image_ = ui::Image::named("icon_nointernet");
    noNetWorkButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    noNetWorkButton_->setBackgroundColor(ui::Color::clear());
    noNetWorkButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* d = delegate_.get()) d->noNetWorkClickRetryAction();
    });
    addSubview(noNetWorkButton_);
}

void HomeNoNetWorkView::layoutSubviews() {
    // The button keeps the picture's size, centred in the view.
    noNetWorkButton_->sizeToFit();
    noNetWorkButton_->setCenter(centerPos());
}

void HomeNoNetWorkView::showNoNetworkTo(ui::View& view) {
    // Set on every showing, so a picture given through setImage() appears at the next showing, not
    // at once.
    noNetWorkButton_->setImage(image_);
    setNeedsLayout();
    view.addSubview(ptr());
    show(true);
}

void HomeNoNetWorkView::hideNoNetWorkView(ui::View& view, bool /*animated*/) { hideAllIn<HomeNoNetWorkView>(view); }
