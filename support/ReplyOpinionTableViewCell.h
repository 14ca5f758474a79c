#pragma once
// One message of a feedback thread: the user's ("我", the portrait placeholder) or the service's
// ("维洛拉", its head picture), the text and the date. A fill works out the row's height
// (cellHight): the text's fitted height + 83. A message of another kind shows no picture or name.
#include <memory>
#include <string>

#include "core/records/FeedbackChatsEntity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ReplyOpinionTableViewCell : public ui::TableViewCell {
public:
    ReplyOpinionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadReplyOpinionCellWithEntity(const FeedbackChatsEntity& entity);
    double cellHight = 0;

    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<ui::Label>& commentContentLabel() const { return commentContentLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNickNameLabel_;
    std::shared_ptr<ui::Label> commentContentLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
