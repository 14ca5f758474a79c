#include "comments/ReplySubCommentTableViewCell.h"

#include "comments/SubCommentTableViewCell.h"
#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace {
using comments_layout::screenWidth;
}  // namespace

ReplySubCommentTableViewCell::ReplySubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void ReplySubCommentTableViewCell::layoutView() {
    auto& content = contentView();
    const double width = screenWidth();

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 11, 16, 16});
    userAvatarImageView_->setCornerRadius(8);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ = std::make_shared<ui::Label>(ui::Rect{userAvatarImageView_->right() + 10, 10, 80, 21});
    userNickNameLabel_->setFont(ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(userNickNameLabel_);

    const double left = userNickNameLabel_->left();
    commentContentLabel_ =
        std::make_shared<ZRLabel>(ui::Rect{left, userNickNameLabel_->bottom() + 5, width - left - 10, 0});
    commentContentLabel_->setFont(ui::Font::systemFont(15));
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    commentContentLabel_->setNumberOfLines(0);
    commentContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    content.addSubview(commentContentLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{left, 0, 200, 21});
    timeLabel_->setFont(ui::Font::systemFont(13));
    timeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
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
    replyCommentButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { replyUserAction(); });
    content.addSubview(replyCommentButton_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
}

void ReplySubCommentTableViewCell::reloadComentCellDataWithEntity(const SubCommentEntity& entity) {
    const double width = screenWidth();
    const auto& user = entity.comment_user;
    reply_id = entity.comment_id.value_or("");
    replyName = user ? user->nickname.value_or("") : "";
    real_date = entity.real_date;
    userAvatarImageView_->setImageWithURL(user ? user->avatar.value_or("") : "", velloraImage::userPortraitImage());

    userNickNameLabel_->setText(replyName);
    userNickNameLabel_->sizeToFit();

    const double left = userNickNameLabel_->left();
    commentContentLabel_->setFrame({left, userNickNameLabel_->bottom() + 5, width - left - 10, 0});
    SubCommentTableViewCell::setReplyText(*commentContentLabel_, entity, ui::Font::systemFont(15));
    commentContentLabel_->sizeToFit();

    timeLabel_->setText(entity.comment_date.value_or(""));
    timeLabel_->setFrame({commentContentLabel_->left(), commentContentLabel_->bottom() + 15, 200, 21});
    replyCommentButton_->setTop(timeLabel_->top());

    const double contentWidth = contentView().width();
    lineLabel_->setFrame({10, timeLabel_->bottom() + 10, contentWidth - 20, 0.5});
    cellHight = timeLabel_->bottom() + 10;
    lineLabel_->setHidden(indexRow == reply_count);
}

void ReplySubCommentTableViewCell::replyUserAction() {
    if (auto* d = delegate_.get()) {
        d->toReplyUserCommentWithVideoid(video_id, parent_id, reply_id, replyName, real_date, cellHight, indexRow);
    }
}
