/*
 * Shows a video as a row with thumbnail and title. registerInInterfaceFile gives the shared cell
 * file the thumbnail's frame and the member that holds it; loadFromInterfaceFile takes a row from
 * there, awakeFromNib builds the remaining parts, and reloadDataWithEntity can then run for one
 * record after another.
 */
#include "shell/VideoListTableViewCell.h"

#include "shell/CellInterfaceFile.h"
#include "shell/VideoRowParts.h"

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
    // The thumbnail has to be in place by now: on a bare row this would dereference null.
    auto& thumbnail = *playVideoButton_;
    VideoRowParts::dressThumbnail(thumbnail, [this] { playButtonAction(); });
    videoTitleLabel_ = VideoRowParts::addTitle(content, 0);
    // The thumbnail ends at x 145 (10 + 135), so the title starts at 155, and at y 10, 2 above the
    // thumbnail's 12.
    videoTitleLabel_->pin().rightOf(thumbnail, 10).right(content, 15).top(thumbnail, -2);
    lineLabel_ = VideoRowParts::addBottomLine(content, 0.5);
}

void VideoListTableViewCell::reloadDataWithEntity(const VideoEntity& entity) {
    entity_ = entity;
    if (!playVideoButton_) return;  // a bare row has nothing to fill
    VideoRowParts::showPicture(*playVideoButton_, entity.video_image);
    videoTitleLabel_->setText(entity.video_title.value_or(""));
}
