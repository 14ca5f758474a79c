#pragma once
// One reply on the all-replies screen: avatar, nickname, the text "@name content" (the answered
// user's name in blue, no limit of lines), the time under it, the "回复" button and a separator
// hidden on the last reply of a comment whose replies are all listed. The owner sets video_id,
// parent_id, indexRow and reply_count before each fill; a fill sets every field again, lays the
// row out and computes its height (cellHight).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comments/ReplySubCommentTableViewCellDelegate.h"
#include "core/records/SubCommentEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRLabel.h"

class ReplySubCommentTableViewCell : public ui::TableViewCell {
public:
    ReplySubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadComentCellDataWithEntity(const SubCommentEntity& entity);
    void replyUserAction();

    std::int64_t indexRow = 0;
    std::int64_t reply_count = 0;
    std::string video_id;
    std::string parent_id;
    std::string reply_id;
    std::string replyName;
    std::optional<records::RecordDate> real_date;
    double cellHight = 0;

    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<ZRLabel>& commentContentLabel() const { return commentContentLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Button>& replyCommentButton() const { return replyCommentButton_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

    ReplySubCommentTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<ReplySubCommentTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    void layoutView();

    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNickNameLabel_;
    std::shared_ptr<ZRLabel> commentContentLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> replyCommentButton_;
    std::shared_ptr<ui::Label> lineLabel_;
    ui::WeakRef<ReplySubCommentTableViewCellDelegate> delegate_;
};
