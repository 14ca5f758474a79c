/*
 * Builds the see-all row once, in the constructor: a text label and a hairline below it, sized
 * from the portrait screen width. No later layout pass follows.
 */
#include "comments/AllReplyCommentTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

AllReplyCommentTableViewCell::AllReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = ui::Application::shared().portraitFrame().width;
    allReplyLabel_ = std::make_shared<ui::Label>(ui::Rect{50, 10, 260, 21});
    allReplyLabel_->setFont(ui::Font::systemFont(15));
    allReplyLabel_->setTextColor(ui::Color::black());
    contentView().addSubview(allReplyLabel_);

    // Its top is derived from allReplyLabel_, so that label has to exist first.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{10, allReplyLabel_->bottom() + 12, width - 20, 0.5});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    contentView().addSubview(lineLabel_);
}
