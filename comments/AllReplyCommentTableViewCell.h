#pragma once
// The row under a comment's first replies that leads to all of them; its owner sets the text.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class AllReplyCommentTableViewCell : public ui::TableViewCell {
public:
    AllReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& allReplyLabel() const { return allReplyLabel_; }

private:
    std::shared_ptr<ui::Label> allReplyLabel_;
};
