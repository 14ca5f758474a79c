/*
 * Builds a table cell of two stacked text labels and a separator, all pinned to the content view;
 * callers fill in the texts through the accessors.
 */
#include "download/DownloadUnitTableViewCell.h"

#include "shell/VelloraColor.h"

DownloadUnitTableViewCell::DownloadUnitTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::systemFont(17));
    titleLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    content.addSubview(titleLabel_);
    titleLabel_->pin().left(content, 15).top(content, 11).right(content);

    descriptionLabel_ = std::make_shared<ui::Label>();
    descriptionLabel_->setFont(ui::Font::systemFont(12));
    descriptionLabel_->setTextColor(ui::Color::rgb255(177, 177, 177));
    content.addSubview(descriptionLabel_);
    // Both sides follow the title, so the 15-point inset is set in one place.
    descriptionLabel_->pin().left(*titleLabel_).right(*titleLabel_).below(*titleLabel_, 5);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
    // 57.5 plus 0.5 ends at kRowHeight, so a new row height needs a new offset here.
    lineLabel_->pin().left(content).right(content).top(content, 57.5).height(0.5);
}
