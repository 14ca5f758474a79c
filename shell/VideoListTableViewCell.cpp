#include "shell/VideoListTableViewCell.h"

#include "shell/CellInterfaceFile.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

VideoListTableViewCell::VideoListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VideoListTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerThumbnailRow<VideoListTableViewCell>(kRowHeight, ui::Rect{10, 12, 135, 76},
                                                                    &VideoListTableViewCell::playVideoButton_);
}

std::shared_ptr<VideoListTableViewCell> VideoListTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<VideoListTableViewCell>();
}

void VideoListTableViewCell::awakeFromNib() {
    auto& content = contentView();
    auto& thumbnail = *playVideoButton_;
    thumbnail.setBorderWidth(0.5);
    thumbnail.setBorderColor(VelloraColor::VideoListImageBorderColor());
    thumbnail.setUserInteractionEnabled(false);
    thumbnail.addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { playButtonAction(); });

    videoTitleLabel_ = std::make_shared<ui::Label>();
    videoTitleLabel_->setTextColor(VelloraColor::LabelTitleColor());
    videoTitleLabel_->setFont(ui::Font::systemFont(15));
    videoTitleLabel_->setNumberOfLines(0);
    videoTitleLabel_->setBackgroundColor(ui::Color::clear());
    content.addSubview(videoTitleLabel_);
    videoTitleLabel_->pin().rightOf(thumbnail, 10).right(content, 15).top(thumbnail, -2);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
    lineLabel_->pin().left(content).right(content).bottom(content, 0.5).height(0.5);
}

void VideoListTableViewCell::reloadDataWithEntity(const VideoEntity& entity) {
    entity_ = entity;
    if (!playVideoButton_) return;  // a bare row has nothing to fill
    playVideoButton_->setImageWithURL(entity.video_image.value_or(""), ui::ControlState::Normal,
                                      velloraImage::placeholderSImage());
    videoTitleLabel_->setText(entity.video_title.value_or(""));
}
