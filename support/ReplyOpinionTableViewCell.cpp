/*
 * Shows one message of a feedback thread with its sender's picture and name, the text, the date
 * and a separating line. The constructor fixes the picture and the name in place, while the fill
 * picks the sender from chat_type, then stacks text, date and line below the name. It leaves the
 * row height in cellHight, which stays 0 until the first fill.
 */
#include "support/ReplyOpinionTableViewCell.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "shell/VelloraColor.h"

ReplyOpinionTableViewCell::ReplyOpinionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 11, 16, 16});
    // Half of the 16-point side, so the clipped picture is a circle.
    userAvatarImageView_->setCornerRadius(8);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    // Starts at 10 + 16 + 10 = 36; the message and the date take their left edge from here.
    userNickNameLabel_ = std::make_shared<ui::Label>(ui::Rect{userAvatarImageView_->frame().maxX() + 10, 10, 80, 21});
    userNickNameLabel_->setFont(ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(userNickNameLabel_);

    commentContentLabel_ = std::make_shared<ui::Label>();
    commentContentLabel_->setFont(ui::Font::systemFont(15));
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    commentContentLabel_->setNumberOfLines(0);
    content.addSubview(commentContentLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(13));
    timeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    content.addSubview(timeLabel_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
}

void ReplyOpinionTableViewCell::reloadReplyOpinionCellWithEntity(const FeedbackChatsEntity& entity) {
    const double width = ui::Application::shared().portraitFrame().width;
    // Each branch sets both picture and name, so the two cannot disagree after a row is reused.
    switch (entity.chat_type) {
    case 0:
        userAvatarImageView_->setImage(ui::Image::named("user_portrait"));
        userNickNameLabel_->setText("我");
        break;
    case 1:
        userAvatarImageView_->setImage(ui::Image::named("icon_vellora_headimg"));
        userNickNameLabel_->setText("维洛拉");
        break;
    default:  // a reused row must not keep another message's sender
        userAvatarImageView_->setImage(nullptr);
        userNickNameLabel_->setText("");
        break;
    }
    const ui::Rect name = userNickNameLabel_->frame();
    // Only the width matters before the fit: on a screen 320 wide it is 320 - 36 - 10 = 274.
    // sizeToFit then supplies the height.
    commentContentLabel_->setFrame({name.x, name.maxY() + 5, width - name.x - 10, 0});
    commentContentLabel_->setText(entity.chat_content.value_or(""));
    commentContentLabel_->sizeToFit();
    const ui::Rect text = commentContentLabel_->frame();
    timeLabel_->setText(entity.chat_date.value_or(""));
    timeLabel_->setFrame({text.x, text.maxY() + 15, 200, 21});
    const double dateBottom = timeLabel_->frame().maxY();
    lineLabel_->setFrame({10, dateBottom + 10, width - 20, 0.5});
    // With a fitted text height of 18 the text spans 36 to 54, the date 69 to 90, the line lies at
    // 100, and cellHight is 101.
    cellHight = dateBottom + 11;
}
