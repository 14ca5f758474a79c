#pragma once
// The row that closes a comment whose replies are not all shown: "查看所有 N条 回复>" (its owner
// sets the text) over a separator. It has no height of its own; the owner gives it one.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class AllReplyCommentTableViewCell : public ui::TableViewCell {
public:
    AllReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& allReplyLabel() const { return allReplyLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> allReplyLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
