#pragma once
// The card that opens a video's discussion: the heading "讨论区" with a line beside it, a bordered
// box with the "参与讨论" button inside (a tap anywhere in the box, the button included, reaches
// the delegate) and a lower line that the owner hides while there are no comments.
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

    const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
    const std::shared_ptr<ui::Label>& lineOneLabel() const { return lineOneLabel_; }
    const std::shared_ptr<ui::View>& joinDiscussView() const { return joinDiscussView_; }
    const std::shared_ptr<ui::Button>& joinDiscussButton() const { return joinDiscussButton_; }
    const std::shared_ptr<ui::Label>& lineTwoLabel() const { return lineTwoLabel_; }

    JoinDiscussDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<JoinDiscussDelegate> delegate) { delegate_ = delegate; }

private:
    void awakeFromNib();

    std::shared_ptr<ui::Label> titleLable_;
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::shared_ptr<ui::View> joinDiscussView_;
    std::shared_ptr<ui::Button> joinDiscussButton_;
    std::shared_ptr<ui::Label> lineTwoLabel_;
    ui::WeakRef<JoinDiscussDelegate> delegate_;
};
