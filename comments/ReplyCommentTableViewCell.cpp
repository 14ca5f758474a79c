/*
 * Shows the commented entry in two stages: the constructor creates the views once, and each fill
 * sets their contents and stacks them downwards from the nickname. The order inside a fill
 * matters, because the text's measured bottom places the picture or the time, and the time places
 * the button, the separator and the row's height. A fill also stores the ids and the name that a
 * tap on the button later hands to the delegate.
 */
#include "comments/ReplyCommentTableViewCell.h"

#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"

namespace {
using comments_layout::screenWidth;
}  // namespace

ReplyCommentTableViewCell::ReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void ReplyCommentTableViewCell::layoutView() {
    auto& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 24, 24});
    userAvatarImageView_->setCornerRadius(userAvatarImageView_->width() / 2);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ =
        comments_layout::nickNameLabelBeside(*userAvatarImageView_, VelloraColor::LabelDescriptionColor());
    content.addSubview(userNickNameLabel_);

    commentContentLabel_ = std::make_shared<ui::Label>(comments_layout::textFrameUnder(*userNickNameLabel_));
    commentContentLabel_->setFont(ui::Font::systemFont(17));
    commentContentLabel_->setNumberOfLines(0);
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    content.addSubview(commentContentLabel_);

    commentImage_ = std::make_shared<ui::ImageView>();
    commentImage_->setUserInteractionEnabled(true);
    commentImage_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { showImageAction(); }));
    content.addSubview(commentImage_);

    // The top of 0 only stands until the first fill, which moves the label below the text or the
    // picture.
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, 200, 21});
    timeLabel_->setFont(ui::Font::systemFont(12));
    timeLabel_->setTextColor(ui::Color::rgb255(187, 187, 187));
    content.addSubview(timeLabel_);

    replyCommentButton_ = comments_layout::replyRowButton([this] { replyCommentAction(); });
    content.addSubview(replyCommentButton_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);

    // Not added to the content view: it only holds the loaded image for showImageAction.
    contectImage_ = std::make_shared<ui::ImageView>();
}

// Fills the row from `entity`; missing optional fields become empty texts. cellHight is valid only
// after this has run, so the owner reads it afterwards.
void ReplyCommentTableViewCell::reloadComentCellDataWithEntity(const CommentEntity& entity) {
    const double width = screenWidth();
    contectImage_->setImageWithURL(entity.image.value_or(""));
    const auto& user = entity.comment_user;
    // The comment's own id becomes the parent id, since a reply written from this row belongs
    // under this comment.
    parent_id = entity.comment_id.value_or("");
    replyName = user ? user->nickname.value_or("") : "";
    comments_layout::showUser(*userAvatarImageView_, *userNickNameLabel_, user);
    timeLabel_->setText(entity.comment_date.value_or(""));

    // The frame goes back to full width before measuring: sizeToFit in an earlier fill fitted it
    // to another text. It follows showUser because it is derived from the nickname's frame.
    commentContentLabel_->setFrame(comments_layout::textFrameUnder(*userNickNameLabel_));
    commentContentLabel_->setText(entity.content.value_or(""));
    commentContentLabel_->sizeToFit();

    // Only the empty text means no picture: a comment without the field takes the picture path.
    if (entity.image && entity.image->empty()) {
        commentImage_->setHidden(true);
        commentImage_->setImageWithURL("");
        timeLabel_->setFrame({10, commentContentLabel_->bottom() + 15, 200, 21});
    } else {
        commentImage_->setHidden(false);
        // With the text ending at 60, the picture runs from 70 to 133 and the time from 148 to
        // 169; without a picture the time runs from 75 to 96.
        commentImage_->setFrame(
            {commentContentLabel_->left(), commentContentLabel_->bottom() + 10, kImageSide, kImageSide});
        commentImage_->setImageWithURL(entity.image.value_or(""));
        timeLabel_->setFrame({10, commentImage_->bottom() + 15, 200, 21});
    }
    replyCommentButton_->setTop(timeLabel_->top());

    // For a time ending at 169, the separator covers 178.5 to 179 and the row is 180 high, so the
    // line stays inside the row.
    lineLabel_->setFrame({0, timeLabel_->bottom() + 9.5, width, 0.5});
    cellHight = timeLabel_->bottom() + 11;
}

void ReplyCommentTableViewCell::replyCommentAction() {
    // Without a delegate the tap does nothing. The ids are those current at the tap, not at
    // construction.
    if (auto* d = delegate_.get()) d->toReplyCommentWithVideoid(video_id, parent_id, replyName);
}

void ReplyCommentTableViewCell::showImageAction() {
    if (auto* d = delegate_.get()) d->toShowCommentImageWithImage(contectImage_->image());
}
