/*
 * Builds a card of title, message, picture, line and button, and stacks them from the top in
 * layoutSubviews(). present() puts the alert on the last window and asks for a drawing; in style 1
 * that drawing adds the progress bar. Both the button and the full bar end in dismiss(), which
 * fades the alert and then removes it.
 */
#include "download/DownloadAlertView.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

const ui::Color kTextColor = ui::Color::rgb255(68, 68, 68);

// Empty text takes no height, so the parts below it move up.
double textHeight(const ui::Label& label, double width) {
    return label.text().empty() ? 0 : std::max(0.0, label.intrinsicHeightForWidth(width));
}

}  // namespace

DownloadAlertView::DownloadAlertView(const std::string& title, const std::string& message, ui::ImagePtr image,
                                     const std::string& buttonTitle, std::int32_t style)
    : alertViewStyle(style) {
    awakeFromNib();
    setUserInteractionEnabled(true);  // nothing beneath the alert can be tapped
    if (!title.empty()) titleLabel_->setText(title);
    if (!message.empty()) messageLabel_->setText(message);
    if (!buttonTitle.empty()) alertButton_->setTitle(buttonTitle);
    // Any style other than 0 gives tag 1, the value handed to the delegate on a tap.
    alertButton_->setTag(style != 0 ? 1 : 0);
    imageView_->setImage(std::move(image));
}

void DownloadAlertView::awakeFromNib() {
    setBackgroundColor(ui::Color::black().withAlpha(0.5));

    backView_ = std::make_shared<ui::View>();
    backView_->setBackgroundColor(ui::Color::whiteColor());
    backView_->setCornerRadius(6);
    backView_->setClipsToBounds(true);
    addSubview(backView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setTextColor(kTextColor);
    titleLabel_->setFont(ui::Font::named("Helvetica-Bold", 17));
    titleLabel_->setNumberOfLines(0);
    backView_->addSubview(titleLabel_);

    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setTextColor(kTextColor);
    messageLabel_->setFont(ui::Font::systemFont(14));
    messageLabel_->setNumberOfLines(0);
    backView_->addSubview(messageLabel_);

    imageView_ = std::make_shared<ui::ImageView>();
    backView_->addSubview(imageView_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(ui::Color::rgb255(178, 178, 178));
    backView_->addSubview(lineLabel_);

    alertButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    alertButton_->setTitleColor(ui::Color::rgb255(49, 118, 251));
    alertButton_->titleLabel().setFont(ui::Font::named("Helvetica-Bold", 17));
    alertButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { alertButtonAction(); });
    backView_->addSubview(alertButton_);
}

// Works from top to bottom, since each frame takes its top from one set before it; the card's
// height is known once the button is placed.
void DownloadAlertView::layoutSubviews() {
    const double width = kCardWidth;
    titleLabel_->setFrame({15, 24, width - 30, textHeight(*titleLabel_, width - 30)});
    messageLabel_->setFrame({0, 25, width, textHeight(*messageLabel_, width)});
    const ui::Size picture = imageView_->image() ? imageView_->image()->size() : ui::Size{0, 0};
    imageView_->setFrame(
        {(width - picture.width) / 2, titleLabel_->frame().maxY() + 21, picture.width, picture.height});
    // Style 1 leaves room for the bar. A message 20 high ends at 45, the line is at 115 and the
    // bar, from 64 to 94, fits between. In the plain style the line follows 21 below the picture.
    const double lineTop = alertViewStyle == 1 ? messageLabel_->frame().maxY() + 70 : imageView_->frame().maxY() + 21;
    lineLabel_->setFrame({0, lineTop, width, 0.5});
    alertButton_->setFrame({0, lineLabel_->frame().maxY(), width, 44});
    const double height = alertButton_->frame().maxY();
    backView_->setFrame({(bounds().width - width) / 2, (bounds().height - height) / 2, width, height});
}

void DownloadAlertView::draw(const ui::Rect&) {
    // Makes the bar once: later drawings find progressView_ set, and a drawing before present()
    // does nothing.
    if (alertViewStyle != 1 || !presented_ || progressView_) return;
    // The bar's place and width come from the message and card frames, so these must be up to date
    // first.
    layoutIfNeeded();
    progressView_ = std::make_shared<DownloadProgressView>();
    progressView_->setFrame({0, messageLabel_->frame().maxY() + 19, backView_->frame().width, 30});
    progressView_->viewWidth = backView_->frame().width;
    // The delegate is set before the counts go in, so that a bar which starts full can already
    // call finishTranslate().
    progressView_->setDelegate(
        ui::WeakRef<DownloadProgressViewDelegate>(std::static_pointer_cast<DownloadAlertView>(shared_from_this())));
    progressView_->updatePencentWithNum_TotalNum(static_cast<double>(num), static_cast<double>(totalNum));
    backView_->addSubview(progressView_);
}

void DownloadAlertView::alertButtonAction() {
    if (auto* d = delegate()) d->clickedOpenButton(alertButton_->tag());
    dismiss(true);
}

void DownloadAlertView::reloadDataWithFileNum(std::int64_t count) {
    // Adds to the count even before the bar exists; draw() then hands the bar the sum reached so
    // far.
    num += count;
    if (progressView_)
        progressView_->updatePencentWithNum_TotalNum(static_cast<double>(num), static_cast<double>(totalNum));
}

void DownloadAlertView::finishTranslate() { dismiss(true); }

void DownloadAlertView::present(bool) {
    const auto& windows = ui::Application::shared().windows();
    // With no window nothing is presented: presented_ stays false and no bar is made.
    if (windows.empty()) return;
    const ui::Rect screen = ui::Application::shared().screenBounds();
    setFrame({0, 0, screen.width, screen.height});
    // Over the whole window however the interface turns while it shows.
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    presented_ = true;
    // shared_from_this() needs the alert to be owned by a shared_ptr already.
    windows.back()->addSubview(shared_from_this());
    setNeedsDisplay();
}

void DownloadAlertView::dismiss(bool) {
    // The completion holds the alert weakly, so one released during the fade is simply not removed
    // again.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        kFadeDuration, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}
