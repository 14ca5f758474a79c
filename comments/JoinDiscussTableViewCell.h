#pragma once
// The row that opens the discussion: the heading "讨论区", the join button "参与讨论" and a lower
// line that the owner hides while there are no comments.
#include <memory>
#include <string>

#include "comments/JoinDiscussDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class JoinDiscussTableViewCell : public ui::TableViewCell {
public:
    JoinDiscussTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& joinButton() const { return joinButton_; }
    const std::shared_ptr<ui::Label>& lineOneLabel() const { return lineOneLabel_; }
    const std::shared_ptr<ui::Label>& lineTwoLabel() const { return lineTwoLabel_; }

    JoinDiscussDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<JoinDiscussDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> joinButton_;
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::shared_ptr<ui::Label> lineTwoLabel_;
    ui::WeakRef<JoinDiscussDelegate> delegate_;
};
