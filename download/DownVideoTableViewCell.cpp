/*
 * Builds the row's views in the constructor and fills them from a DownVideoModel on each reload.
 * The title hangs on the icon and the size text on the title, so the views are made in that order.
 */
#include "download/DownVideoTableViewCell.h"

#include "platform/ui/Image.h"
#include "shell/VelloraColor.h"

DownVideoTableViewCell::DownVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

// Makes new views and adds them without removing older ones, so a second run would stack a second
// set in the row.
void DownVideoTableViewCell::awakeFromNib() {
    auto& content = contentView();
    playImage_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_play"));
    content.addSubview(playImage_);
    playImage_->pin().left(content, 15).centerY(content);

    videoTitleLabel_ = std::make_shared<ui::Label>();
    videoTitleLabel_->setTextColor(VelloraColor::LabelTitleColor());
    videoTitleLabel_->setNumberOfLines(1);
    videoTitleLabel_->setFont(ui::Font::systemFont(15));
    videoTitleLabel_->setBackgroundColor(ui::Color::clear());
    content.addSubview(videoTitleLabel_);
    videoTitleLabel_->pin().rightOf(*playImage_, 13).top(content, 8).right(content, 15);

    cacheSizeLabel_ = std::make_shared<ui::Label>();
    cacheSizeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    cacheSizeLabel_->setFont(ui::Font::systemFont(11));
    content.addSubview(cacheSizeLabel_);
    cacheSizeLabel_->pin().left(*videoTitleLabel_).bottom(content, 7);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
    lineLabel_->pin().left(content, -40).right(content, -40).bottom(content).height(0.5);
}

void DownVideoTableViewCell::reloadDataWithEntity(const DownVideoModel& model) {
    // Keeps a copy of the record, so the row does not depend on the caller's object.
    entity = model;
    // An absent text clears the label, since a reused row would otherwise show the previous
    // video's.
    videoTitleLabel_->setText(model.videoTitle.value_or(""));
    cacheSizeLabel_->setText(model.videoSize.value_or(""));
    contentView().setNeedsLayout();
}
