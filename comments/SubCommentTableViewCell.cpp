#include "comments/SubCommentTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

SubCommentTableViewCell::SubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    const double width = ui::Application::shared().applicationFrame().width;

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{60, 8, 24, 24});
    userAvatarImageView_->setCornerRadius(12);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNameLabel_ = std::make_shared<ui::Label>(ui::Rect{92, 8, width - 102, 16});
    userNameLabel_->setFont(ui::Font::systemFont(13));
    userNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(userNameLabel_);

    commentContentLabel_ = std::make_shared<ui::Label>();
    commentContentLabel_->setFont(ui::Font::systemFont(13));
    commentContentLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    commentContentLabel_->setNumberOfLines(0);
    content.addSubview(commentContentLabel_);

    ruleLabel_ = std::make_shared<ui::Label>();
    ruleLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(ruleLabel_);
}

void SubCommentTableViewCell::reloadComentCellDataWithEntity(const SubCommentEntity& entity) {
    const double width = ui::Application::shared().applicationFrame().width;
    const auto& user = entity.comment_user;
    userAvatarImageView_->setImageWithURL(user ? user->avatar.value_or("") : "", ui::Image::named("user_portrait"));
    std::string name = user ? user->nickname.value_or("") : "";
    if (entity.reply_user) name += " 回复 " + entity.reply_user->nickname.value_or("");
    userNameLabel_->setText(name);

    commentContentLabel_->setFrame({92, 28, width - 102, 0});
    commentContentLabel_->setText(entity.content.value_or(""));
    commentContentLabel_->sizeToFit();
    cellHight = commentContentLabel_->bottom() + 8;

    lineLabel_->setFrame({kLineLeft, 0, 0.5, cellHight});
    ruleLabel_->setFrame({kLineLeft, cellHight - 0.5, width - kLineLeft, 0.5});
    ruleLabel_->setHidden(true);
}
