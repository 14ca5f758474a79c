#include "comments/CommentTableViewCell.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"

CommentTableViewCell::CommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    const double width = ui::Application::shared().applicationFrame().width;

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 30, 30});
    userAvatarImageView_->setCornerRadius(15);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNameLabel_ = std::make_shared<ui::Label>(ui::Rect{50, 10, width - 150, 17});
    userNameLabel_->setFont(ui::Font::systemFont(14));
    userNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(userNameLabel_);

    commentDateLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 100, 10, 90, 17});
    commentDateLabel_->setFont(ui::Font::systemFont(11));
    commentDateLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    commentDateLabel_->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(commentDateLabel_);

    commentContentLabel_ = std::make_shared<ui::Label>();
    commentContentLabel_->setFont(ui::Font::systemFont(14));
    commentContentLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    commentContentLabel_->setNumberOfLines(0);
    commentContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    content.addSubview(commentContentLabel_);

    commentImageView_ = std::make_shared<ui::ImageView>();
    commentImageView_->setUserInteractionEnabled(true);
    commentImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        if (auto* d = delegate_.get()) d->gotoShowImageViewWithImage(commentImageView_->image());
    }));
    content.addSubview(commentImageView_);

    replyButton_ = std::make_shared<ui::Button>();
    replyButton_->setTitle("回复");
    replyButton_->setTitleColor(VelloraColor::LabelPlayCountColor());
    replyButton_->titleLabel().setFont(ui::Font::systemFont(12));
    replyButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* d = delegate_.get()) d->gotoAllReplyViewWithComment_id(commentId_);
    });
    content.addSubview(replyButton_);
}

void CommentTableViewCell::reloadComentCellDataWithEntity(const CommentEntity& entity) {
    const double width = ui::Application::shared().applicationFrame().width;
    commentId_ = entity.comment_id.value_or("");
    const auto& user = entity.comment_user;
    userAvatarImageView_->setImageWithURL(user ? user->avatar.value_or("") : "", ui::Image::named("user_portrait"));
    userNameLabel_->setText(user ? user->nickname.value_or("") : "");
    commentDateLabel_->setText(entity.comment_date.value_or(""));

    commentContentLabel_->setFrame({50, 32, width - 60, 0});
    commentContentLabel_->setText(entity.content.value_or(""));
    commentContentLabel_->sizeToFit();
    double bottom = commentContentLabel_->bottom();

    const std::string image = entity.image.value_or("");
    commentImageView_->setHidden(image.empty());
    if (!image.empty()) {
        commentImageView_->setFrame({50, bottom + 8, kThumbSide, kThumbSide});
        commentImageView_->setImageWithURL(image + "?w=63", ui::Image::named("vedio2_bg"));
        bottom = commentImageView_->bottom();
    } else {
        commentImageView_->setFrame({50, bottom, 0, 0});
    }
    replyButton_->setFrame({width - 60, bottom + 4, 50, 20});
    cellHight = std::max(userAvatarImageView_->bottom(), replyButton_->bottom()) + 6;
}
