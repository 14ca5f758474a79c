/*
 * Builds a table cell that adds a thin separator to the stock row.
 */
#include "download/DownloadSubjectTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

DownloadSubjectTableViewCell::DownloadSubjectTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void DownloadSubjectTableViewCell::awakeFromNib() {
    const double width = ui::Application::shared().portraitFrame().width;
    // The line starts at 69, inside the 70-high row; its width is read once, from the portrait
    // frame.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 69, width, 0.5});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    contentView().addSubview(lineLabel_);
}
