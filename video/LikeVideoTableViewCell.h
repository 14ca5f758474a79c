#pragma once
// The video page's praise row: one button with the praise count under its picture, selected while
// the video is praised.
#include <memory>
#include <string>

#include "core/records/VideoDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "video/LikeVideoTableViewCellDelegate.h"

class LikeVideoTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 80;

    LikeVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void layoutView();
    // The count as the button's title; selected exactly when praised, taking touches exactly when not.
    void junglePraiseOrNot(const VideoDetailModel& model);
    void praiseVideoAction();

    const std::shared_ptr<ui::Button>& praiseButton() const { return praiseButton_; }
    LikeVideoTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<LikeVideoTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::Button> praiseButton_;
    ui::WeakRef<LikeVideoTableViewCellDelegate> delegate_;
};
