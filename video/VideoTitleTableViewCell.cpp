/*
 * Lays out the title row by hand and reports how tall it came out. The constructor builds the
 * subviews once through layoutView; reloadTitleDataWithTitle then fills and places them for each
 * use and leaves the height in cellHight, which is valid only after that call. Hiding the tip
 * arrives from outside as a notification, while a tap on the button goes out through the weak
 * delegate.
 */
#include "video/VideoTitleTableViewCell.h"

#include "core/UserSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"

VideoTitleTableViewCell::VideoTitleTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setStaysInFront(true);  // the tip bubble reaches down into the next row
    layoutView();
}

// Run once, from the constructor: a second call would add another set of subviews on top of the
// first.
void VideoTitleTableViewCell::layoutView() {
    // The callback captures a bare this, so the registration must not outlive the cell; its token
    // is kept in a member.
    hideTipObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        HideTipPopKey, [this](const foundation::Notification&) { hideTipPopAction(); });
    auto& content = contentView();

    videoTitleLabel_ = std::make_shared<ui::Label>();
    videoTitleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    videoTitleLabel_->setNumberOfLines(0);
    videoTitleLabel_->setTextColor(VelloraColor::LabelTitleColor());
    videoTitleLabel_->setFont(ui::Font::systemFont(21));
    content.addSubview(videoTitleLabel_);

    playCountLabel_ = std::make_shared<ui::Label>();
    playCountLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    playCountLabel_->setNumberOfLines(0);
    playCountLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    playCountLabel_->setFont(ui::Font::systemFont(11));
    content.addSubview(playCountLabel_);

    errorRecoveryButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    errorRecoveryButton_->setBackgroundImage(ui::Image::named("icon_error_recovery"));
    errorRecoveryButton_->addAction(ui::ControlEvent::TouchUpInside,
                                    [this](ui::Control&) { gotoErrorRecoveryViewAction(); });
    content.addSubview(errorRecoveryButton_);
    // Tied to the centre of the play count, so the button moves with it when a longer title pushes
    // the count down.
    errorRecoveryButton_->pin().right(content).centerY(*playCountLabel_).width(59).height(22);

    tipImageView_ = std::make_shared<ui::ImageView>();
    tipImageView_->setImage(ui::Image::named("icon_remind"));
    content.addSubview(tipImageView_);
    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setText(kTipText);
    tipLabel_->setTextColor(ui::Color::rgb255(255, 255, 255));
    tipLabel_->setFont(ui::Font::systemFont(15));
    // A child of the bubble image, so the label's frame is in the bubble's own coordinates.
    tipImageView_->addSubview(tipLabel_);
}

void VideoTitleTableViewCell::reloadTitleDataWithTitle(const std::string& title, const std::string& playCount) {
    cellHight = 0;
    const double width = ui::Application::shared().portraitFrame().width;
    // The width has to be set before sizeToFit, which wraps the text to it and finds the height.
    // With a title 50 high, the title ends at 15 + 50 = 65, the count at 95, and cellHight becomes
    // 95.
    videoTitleLabel_->setFrame({10, 15, width - 20, 0});
    videoTitleLabel_->setText(title);
    videoTitleLabel_->sizeToFit();

    // The whole line's width: under a short (or still empty) title the count would be cut.
    playCountLabel_->setFrame({videoTitleLabel_->left(), videoTitleLabel_->bottom(), width - 20, 30});
    playCountLabel_->setText("播放数:" + playCount);
    cellHight = playCountLabel_->bottom();

    errorRecoveryButton_->setHidden(islogin());

    if (foundation::UserDefaults::standard().boolForKey(IsHideTipKey)) {
        const ui::Size imageSize = tipImageView_->image() ? tipImageView_->image()->size() : ui::Size{};
        // The bubble's right edge lies 51 in from the content's: at a width of 375 and an image
        // 120 wide, it starts at 375 - 51 - 120 = 204.
        const double right = contentView().width() - 51;
        tipImageView_->setFrame(
            {right - imageSize.width, videoTitleLabel_->bottom() + 6, imageSize.width, imageSize.height});
        const ui::Size textSize = tipLabel_->sizeThatFits({0, 0});
        tipLabel_->setFrame({(imageSize.width - textSize.width) / 2, 5, textSize.width, textSize.height});
    }
}

// Lasts for the life of the cell: a reload sets frames but doesn't show the two views again.
void VideoTitleTableViewCell::hideTipPopAction() {
    tipImageView_->setHidden(true);
    tipLabel_->setHidden(true);
}

void VideoTitleTableViewCell::gotoErrorRecoveryViewAction() {
    // If the delegate is gone, the tap does nothing.
    if (auto* d = delegate_.get()) d->gotoErrorRecoveryView();
}

bool VideoTitleTableViewCell::islogin() { return UserSession::islogin(); }
