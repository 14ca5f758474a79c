/*
 * Builds the row's two labels once, in the constructor, and leaves the name to the table's data
 * source, which sets it through listLabel() for new and reused cells alike.
 */
#include "support/ErrorListTableViewCell.h"

#include "shell/VelloraColor.h"

ErrorListTableViewCell::ErrorListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    listLabel_ = std::make_shared<ui::Label>();
    listLabel_->setFont(ui::Font::systemFont(17));
    listLabel_->setTextColor(VelloraColor::LabelTitleColor());
    listLabel_->setTextAlignment(ui::TextAlignment::Center);
    content.addSubview(listLabel_);
    listLabel_->pin().edges(content);

    // A label without text serves as the line, since its background colour alone draws it.
    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
    lineLabel_->pin().left(content).right(content).bottom(content).height(0.5);
}
