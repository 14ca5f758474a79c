#include "comments/AllReplyCommentTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

AllReplyCommentTableViewCell::AllReplyCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const double width = ui::Application::shared().applicationFrame().width;
    allReplyLabel_ = std::make_shared<ui::Label>(ui::Rect{60, 0, width - 70, kDefaultHeight});
    allReplyLabel_->setFont(ui::Font::systemFont(13));
    allReplyLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    contentView().addSubview(allReplyLabel_);
}
