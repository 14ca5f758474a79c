/*
 * Creates the row's views once and, on each fill, stacks them from top to bottom: nickname, text,
 * optional thumbnail, date, separator. Each position is taken from the view above it, so the order
 * of the steps in a fill matters, and the row height falls out at the end. Taps on the thumbnail
 * and the reply button go to the weakly held delegate and do nothing once it is gone.
 */
#include "comments/CommentTableViewCell.h"

#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"

namespace {
using comments_layout::screenWidth;
}  // namespace

CommentTableViewCell::CommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

// Sets what stays the same for every comment. Frames left empty or with a top of 0 here are
// completed by reloadComentCellDataWithEntity.
void CommentTableViewCell::layoutView() {
    auto& content = contentView();
    const double width = screenWidth();

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 11, 16, 16});
    userAvatarImageView_->setCornerRadius(userAvatarImageView_->width() / 2);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ = std::make_shared<ui::Label>(ui::Rect{userAvatarImageView_->right() + 10, 10, 0, 0});
    userNickNameLabel_->setFont(ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    content.addSubview(userNickNameLabel_);

    commentContentLabel_ = std::make_shared<ui::Label>();
    commentContentLabel_->setFont(ui::Font::systemFont(15));
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    // Zero means no limit on lines, so the label can grow with the comment.
    commentContentLabel_->setNumberOfLines(0);
    content.addSubview(commentContentLabel_);

    commentImage_ = std::make_shared<ui::ImageView>();
    commentImage_->setContentMode(ui::ContentMode::ScaleToFill);
    commentImage_->setUserInteractionEnabled(true);
    commentImage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        // Passes on the full picture from contectImage_, not the small one that was tapped.
        // contectImage_ is created further down, which is fine because this runs only on a tap.
        if (auto* d = delegate_.get()) d->gotoShowImageViewWithImage(contectImage_->image());
    }));
    commentImage_->setHidden(true);
    content.addSubview(commentImage_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(12));
    timeLabel_->setTextColor(ui::Color::rgb255(187, 187, 187));
    content.addSubview(timeLabel_);

    auto icon = ui::Image::named("reply_icon");
    const double iconWidth = icon ? icon->size().width : 0;
    replyButton_ = std::make_shared<ui::Button>();
    // Right-aligned with a margin of 10: on a 375 wide screen with a 16 wide icon the button is 46
    // wide and starts at 319. A missing icon counts as width 0.
    replyButton_->setFrame({width - 10 - (iconWidth + 30), 0, iconWidth + 30, 21});
    replyButton_->setImage(icon);
    replyButton_->setTitle("回复");
    replyButton_->setTitleColor(VelloraColor::themeYellowColor());
    replyButton_->titleLabel().setFont(ui::Font::systemFont(12));
    replyButton_->setTitleEdgeInsets({0, 0, 0, -10});
    replyButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* d = delegate_.get()) d->gotoAllReplyViewWithComment_id(comment_id);
    });
    content.addSubview(replyButton_);

    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, width - 20, 0.5});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);

    contectImage_ = std::make_shared<ui::ImageView>();
}

void CommentTableViewCell::reloadComentCellDataWithEntity(const CommentEntity& entity) {
    const std::string image = entity.image.value_or("");  // absent or empty: no picture
    contectImage_->setImageWithURL(image);
    comment_id = entity.comment_id.value_or("");

    comments_layout::showUser(*userAvatarImageView_, *userNickNameLabel_, entity.comment_user);
    timeLabel_->setText(entity.comment_date.value_or(""));

    const double left = userNickNameLabel_->left();
    // The frame supplies left, top and width; sizeToFit then finds the height for that width. The
    // views below need that height, so the text has to be set and fitted first.
    commentContentLabel_->setFrame(comments_layout::textFrameUnder(*userNickNameLabel_));
    commentContentLabel_->setText(entity.content.value_or(""));
    commentContentLabel_->sizeToFit();

    // Both branches set visibility and the date's frame, because a reused cell may come from a
    // comment of the other kind. With the text ending at 80, no picture puts the date at 95 to 116
    // and the height at 132; with one, the thumbnail spans 90 to 153, the date 168 to 189, and the
    // height is 205.
    if (image.empty()) {
        commentImage_->setHidden(true);
        commentImage_->setImageWithURL("");  // an older thumbnail still on its way never shows
        timeLabel_->setFrame({left, commentContentLabel_->bottom() + 15, 200, 21});
    } else {
        commentImage_->setHidden(false);
        commentImage_->setFrame(
            {commentContentLabel_->left(), commentContentLabel_->bottom() + 10, kThumbSide, kThumbSide});
        commentImage_->setImageWithURL(image + kThumbFormat);
        timeLabel_->setFrame({left, commentImage_->bottom() + 15, 200, 21});
    }
    replyButton_->setTop(timeLabel_->top());

    lineLabel_->setTop(timeLabel_->bottom() + 11);
    // With replies, further rows of the same comment follow, so the line is left out here.
    lineLabel_->setHidden(entity.reply_count >= 1);

    // Leaves 5 below the top of the separator, which sits 11 under the date.
    cellHight = timeLabel_->bottom() + 16;
}
