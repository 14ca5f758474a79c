#pragma once
// The comment at the top of the all-replies screen: avatar, nickname, text, the full picture when
// it has one, the time under the avatar, the "回复" button and a full-width separator. A fill sets
// every field again, lays the row out and computes its height (cellHight). The full picture is
// also fetched into contectImage, never on screen; a tap on the picture hands over what it holds.
#include <memory>
#include <string>

#include "comments/ReplyCommentTableViewCellDelegate.h"
#include "core/records/CommentEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class ReplyCommentTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kImageSide = 63;

    ReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // The owner sets video_id first.
    void reloadComentCellDataWithEntity(const CommentEntity& entity);
    void replyCommentAction();
    void showImageAction();

    std::string video_id;
    std::string parent_id;
    std::string replyName;
    double cellHight = 0;

    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& commentContentLabel() const { return commentContentLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::Button>& replyCommentButton() const { return replyCommentButton_; }
    const std::shared_ptr<ui::ImageView>& commentImage() const { return commentImage_; }
    const std::shared_ptr<ui::ImageView>& contectImage() const { return contectImage_; }

    ReplyCommentTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<ReplyCommentTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    void layoutView();

    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNickNameLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> commentContentLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Button> replyCommentButton_;
    std::shared_ptr<ui::ImageView> commentImage_;
    std::shared_ptr<ui::ImageView> contectImage_;
    ui::WeakRef<ReplyCommentTableViewCellDelegate> delegate_;
};
