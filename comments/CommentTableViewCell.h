#pragma once
// One comment: a small round avatar, the nickname, the text, the picture's thumbnail when it has
// one, the date with the "回复" button and a separator shown while the comment has no reply.
// Every fill sets each field again, lays the row out and computes its height (cellHight). The
// full picture is fetched into contectImage, never on screen; a tap on the thumbnail hands over
// what it holds at that moment.
#include <memory>
#include <string>

#include "comments/CommentTableViewCellDelegate.h"
#include "core/records/CommentEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class CommentTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kThumbSide = 63;
    static constexpr const char* kThumbFormat = "?w=63";  // appended to the picture's address

    CommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadComentCellDataWithEntity(const CommentEntity& entity);
    double cellHight = 0;
    std::string comment_id;

    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<ui::Label>& commentContentLabel() const { return commentContentLabel_; }
    const std::shared_ptr<ui::ImageView>& commentImage() const { return commentImage_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Button>& replyButton() const { return replyButton_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::ImageView>& contectImage() const { return contectImage_; }

    CommentTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<CommentTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    void layoutView();

    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNickNameLabel_;
    std::shared_ptr<ui::Label> commentContentLabel_;
    std::shared_ptr<ui::ImageView> commentImage_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> replyButton_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::ImageView> contectImage_;
    ui::WeakRef<CommentTableViewCellDelegate> delegate_;
};
