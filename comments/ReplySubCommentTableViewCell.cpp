/*
 * Shows one reply in the same two stages as the commented row: views are created once, then every
 * fill sets the contents and stacks text, time, button and separator downwards. The row's place in
 * the list comes from the owner through indexRow and reply_count, which the fill reads to decide
 * on the separator. A tap on the button passes the stored ids, name, date, height and index to the
 * delegate.
 */
#include "comments/ReplySubCommentTableViewCell.h"

#include "comments/SubCommentTableViewCell.h"
#include "comments/CommentsLayout.h"
#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

ReplySubCommentTableViewCell::ReplySubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void ReplySubCommentTableViewCell::layoutView() {
    auto& content = contentView();

    userAvatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 11, 16, 16});
    userAvatarImageView_->setCornerRadius(8);
    userAvatarImageView_->setClipsToBounds(true);
    content.addSubview(userAvatarImageView_);

    userNickNameLabel_ = comments_layout::nickNameLabelBeside(*userAvatarImageView_, VelloraColor::LabelTitleColor());
    content.addSubview(userNickNameLabel_);

    commentContentLabel_ = std::make_shared<ZRLabel>(comments_layout::textFrameUnder(*userNickNameLabel_));
    commentContentLabel_->setFont(ui::Font::systemFont(15));
    commentContentLabel_->setTextColor(VelloraColor::LabelTitleColor());
    commentContentLabel_->setNumberOfLines(0);
    commentContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    content.addSubview(commentContentLabel_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{userNickNameLabel_->left(), 0, 200, 21});
    timeLabel_->setFont(ui::Font::systemFont(13));
    timeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    content.addSubview(timeLabel_);

    replyCommentButton_ = comments_layout::replyRowButton([this] { replyUserAction(); });
    content.addSubview(replyCommentButton_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
}

// Sets only what the reply itself supplies; video_id and parent_id are left as the owner put them.
void ReplySubCommentTableViewCell::reloadComentCellDataWithEntity(const SubCommentEntity& entity) {
    const auto& user = entity.comment_user;
    // Here the entity's id is the reply's, kept apart from parent_id, which stays the id the owner
    // gave.
    reply_id = entity.comment_id.value_or("");
    replyName = user ? user->nickname.value_or("") : "";
    real_date = entity.real_date;
    comments_layout::showUser(*userAvatarImageView_, *userNickNameLabel_, user);

    // Full width again before measuring, as the previous fill left the label fitted to its own
    // text. The text must be set before sizeToFit, because the time and the height hang on the
    // measured bottom.
    commentContentLabel_->setFrame(comments_layout::textFrameUnder(*userNickNameLabel_));
    SubCommentTableViewCell::setReplyText(*commentContentLabel_, entity, ui::Font::systemFont(15));
    commentContentLabel_->sizeToFit();

    timeLabel_->setText(entity.comment_date.value_or(""));
    // Unlike in the commented row, the time lines up with the text and not with the avatar.
    timeLabel_->setFrame({commentContentLabel_->left(), commentContentLabel_->bottom() + 15, 200, 21});
    replyCommentButton_->setTop(timeLabel_->top());

    const double contentWidth = contentView().width();
    lineLabel_->setFrame({10, timeLabel_->bottom() + 10, contentWidth - 20, 0.5});
    // A text ending at 60 puts the time at 75 to 96 and gives a height of 106.
    cellHight = timeLabel_->bottom() + 10;
    // Set in both directions on each fill, so a reused row gets its line back. With a reply_count
    // of 3, the row whose indexRow is 3 hides the line and rows 1 and 2 keep it.
    lineLabel_->setHidden(indexRow == reply_count);
}

void ReplySubCommentTableViewCell::replyUserAction() {
    if (auto* d = delegate_.get()) {
        // Height and index go along with the ids, so the delegate can tell which row was tapped
        // and how tall it is.
        d->toReplyUserCommentWithVideoid(video_id, parent_id, reply_id, replyName, real_date, cellHight, indexRow);
    }
}
