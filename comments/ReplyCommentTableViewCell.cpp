#include "comments/ReplyCommentTableViewCell.h"

#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace {
using comments_layout::screenWidth;
}  // namespace

ReplyCommentTableViewCell::ReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void ReplyCommentTableViewCell::layoutView() {
    auto& content = contentView();
    const double width = screenWidth();
    content.setBackgroundColor(ui::Color::whiteColor());

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 24, 24});
    userAvatarImageView_->setCornerRadius(userAvatarImageView_->width() / 2);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ = std::make_shared<ui::Label>(ui::Rect{userAvatarImageView_->right() + 10, 10, 80, 21});
    userNickNameLabel_->setFont(ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    content.addSubview(userNickNameLabel_);

    const double left = userNickNameLabel_->left();
    commentContentLabel_ =
        std::make_shared<ui::Label>(ui::Rect{left, userNickNameLabel_->bottom() + 5, width - left - 10, 0});
    commentContentLabel_->setFont(ui::Font::systemFont(17));
    commentContentLabel_->setNumberOfLines(0);
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(commentContentLabel_);

    commentImage_ = std::make_shared<ui::ImageView>();
    commentImage_->setUserInteractionEnabled(true);
    commentImage_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { showImageAction(); }));
    content.addSubview(commentImage_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, 200, 21});
    timeLabel_->setFont(ui::Font::systemFont(12));
    timeLabel_->setTextColor(ui::Color::rgb255(187, 187, 187));
    content.addSubview(timeLabel_);

    auto icon = ui::Image::named("reply_icon");
    const ui::Size iconSize = icon ? icon->size() : ui::Size{};
    replyCommentButton_ = std::make_shared<ui::Button>(
        ui::Rect{width - 10 - (iconSize.width + 30), 0, iconSize.width + 30, iconSize.height});
    replyCommentButton_->setImage(icon);
    replyCommentButton_->setTitle("回复");
    replyCommentButton_->setTitleEdgeInsets({0, 0, 0, -10});
    replyCommentButton_->setTitleColor(ui::Color::rgb255(247, 203, 13));
    replyCommentButton_->titleLabel().setFont(ui::Font::systemFont(12));
    replyCommentButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { replyCommentAction(); });
    content.addSubview(replyCommentButton_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);

    contectImage_ = std::make_shared<ui::ImageView>();
}

void ReplyCommentTableViewCell::reloadComentCellDataWithEntity(const CommentEntity& entity) {
    const double width = screenWidth();
    contectImage_->setImageWithURL(entity.image.value_or(""));
    const auto& user = entity.comment_user;
    parent_id = entity.comment_id.value_or("");
    replyName = user ? user->nickname.value_or("") : "";
    userAvatarImageView_->setImageWithURL(user ? user->avatar.value_or("") : "", velloraImage::userPortraitImage());

    userNickNameLabel_->setText(replyName);
    userNickNameLabel_->sizeToFit();
    timeLabel_->setText(entity.comment_date.value_or(""));

    const double left = userNickNameLabel_->left();
    commentContentLabel_->setFrame({left, userNickNameLabel_->bottom() + 5, width - left - 10, 0});
    commentContentLabel_->setText(entity.content.value_or(""));
    commentContentLabel_->sizeToFit();

    // Only the empty text means no picture: a comment without the field takes the picture path.
    if (entity.image && entity.image->empty()) {
        commentImage_->setHidden(true);
        commentImage_->setImageWithURL("");
        timeLabel_->setFrame({10, commentContentLabel_->bottom() + 15, 200, 21});
    } else {
        commentImage_->setHidden(false);
        commentImage_->setFrame({commentContentLabel_->left(), commentContentLabel_->bottom() + 10, kImageSide, kImageSide});
        commentImage_->setImageWithURL(entity.image.value_or(""));
        timeLabel_->setFrame({10, commentImage_->bottom() + 15, 200, 21});
    }
    replyCommentButton_->setTop(timeLabel_->top());

    lineLabel_->setFrame({0, timeLabel_->bottom() + 9.5, width, 0.5});
    cellHight = timeLabel_->bottom() + 11;
}

void ReplyCommentTableViewCell::replyCommentAction() {
    if (auto* d = delegate_.get()) d->toReplyCommentWithVideoid(video_id, parent_id, replyName);
}

void ReplyCommentTableViewCell::showImageAction() {
    if (auto* d = delegate_.get()) d->toShowCommentImageWithImage(contectImage_->image());
}
