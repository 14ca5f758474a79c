#pragma once
// One reply under a comment: a thread line down the left, the author's avatar and the text, and a
// rule under the thread's last reply. A reload computes the row's height (cellHight), draws the
// thread line through the whole row and hides the rule; the owner reshapes both for a thread.
#include <memory>
#include <string>

#include "core/records/SubCommentEntity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class SubCommentTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kLineLeft = 50;

    SubCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadComentCellDataWithEntity(const SubCommentEntity& entity);
    double cellHight = 0;

    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::Label>& ruleLabel() const { return ruleLabel_; }
    const std::shared_ptr<ui::ImageView>& userAvatarImageView() const { return userAvatarImageView_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::Label>& commentContentLabel() const { return commentContentLabel_; }

private:
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> ruleLabel_;
    std::shared_ptr<ui::ImageView> userAvatarImageView_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> commentContentLabel_;
};
