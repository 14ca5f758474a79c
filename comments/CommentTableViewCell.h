#pragma once
// One comment: the author's avatar, name and date, the text, the picture's thumbnail when it has
// one and the reply button. A reload computes the row's height (cellHight).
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

    CommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadComentCellDataWithEntity(const CommentEntity& entity);
    double cellHight = 0;

    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::Label>& commentDateLabel() const { return commentDateLabel_; }
    const std::shared_ptr<ui::Label>& commentContentLabel() const { return commentContentLabel_; }
    const std::shared_ptr<ui::ImageView>& commentImageView() const { return commentImageView_; }
    const std::shared_ptr<ui::Button>& replyButton() const { return replyButton_; }

    CommentTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<CommentTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> commentDateLabel_;
    std::shared_ptr<ui::Label> commentContentLabel_;
    std::shared_ptr<ui::ImageView> commentImageView_;
    std::shared_ptr<ui::Button> replyButton_;
    std::string commentId_;
    ui::WeakRef<CommentTableViewCellDelegate> delegate_;
};
