#pragma once
// The last row of a video page with more comments than it shows: "查看所有讨论" centred, its label
// tapped to open all of them.
#include <memory>
#include <string>

#include "comments/AllCommentCellDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class AllCommentTableViewCell : public ui::TableViewCell {
public:
    AllCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& allCommentLabel() const { return allCommentLabel_; }

    AllCommentCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<AllCommentCellDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::Label> allCommentLabel_;
    ui::WeakRef<AllCommentCellDelegate> delegate_;
};
