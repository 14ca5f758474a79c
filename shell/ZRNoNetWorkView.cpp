/*
 * Shows a picture button over a host view and passes its taps to a weakly held delegate. The
 * caller creates the view and sets the delegate, then shows it; hiding finds placeholders by
 * class, so it needs only the host.
 */
#include "shell/ZRNoNetWorkView.h"

ZRNoNetWorkView::ZRNoNetWorkView(const ui::Rect& frame) : FadingView(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    noNetWorkButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    const ui::ImagePtr picture = ui::Image::named("img_nointernet");
    noNetWorkButton_->setImage(picture);
    noNetWorkButton_->setBackgroundColor(ui::Color::clear());
    const ui::Size size = picture ? picture->size() : ui::Size{};
    // In a 320 by 480 frame a 100 by 80 picture lands at x = 160 - 50 = 110 and y = 240 - 40 - 100
    // = 100. A missing picture gives a button of zero size.
    noNetWorkButton_->setFrame(
        {width() / 2 - size.width / 2, height() / 2 - size.height / 2 - 100, size.width, size.height});
    noNetWorkButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // The delegate is looked up at each tap, so it can be set after construction, and a tap
        // does nothing when there is none.
        if (auto* d = deleage_.get()) d->noNetWorkClickRetryAction();
    });
    addSubview(noNetWorkButton_);
}

void ZRNoNetWorkView::showNoNetworkTo(ui::View& view) {
    view.addSubview(ptr());
    show(true);
}

void ZRNoNetWorkView::hideNoNetWorkView(ui::View& view, bool /*animated*/) { hideAllIn<ZRNoNetWorkView>(view); }
