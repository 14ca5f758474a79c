/*
 * Shows a video as a row with thumbnail, title and subject badge, from either of two record types.
 * awakeFromNib builds the parts around the thumbnail that the shared cell file supplies; after
 * that both reloadDataWithEntity overloads store their record and pass the same four fields to
 * fill. The record is stored even on a bare row, where fill returns early.
 */
#include "shell/VideoTableViewCell.h"

#include "platform/foundation/Expand.h"
#include "shell/CellInterfaceFile.h"
#include "shell/VideoRowParts.h"

VideoTableViewCell::VideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VideoTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerThumbnailRow<VideoTableViewCell>(kRowHeight, ui::Rect{10, 10, 107, 60},
                                                                &VideoTableViewCell::playVideoButton_);
}

std::shared_ptr<VideoTableViewCell> VideoTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<VideoTableViewCell>();
}

void VideoTableViewCell::awakeFromNib() {
    auto& content = contentView();
    auto& thumbnail = *playVideoButton_;
    VideoRowParts::dressThumbnail(thumbnail, [this] { playButtonAction(); });
    videoTitleLabel_ = VideoRowParts::addTitle(content, 2);
    videoTitleLabel_->pin().rightOf(thumbnail, 10).top(thumbnail).right(content, 10);

    subjectLabel_ = std::make_shared<ui::Label>();
    subjectLabel_->setFont(ui::Font::systemFont(12));
    subjectLabel_->setTextColor(ui::Color::whiteColor());
    subjectLabel_->setTextAlignment(ui::TextAlignment::Center);
    content.addSubview(subjectLabel_);
    // Pinned to the title, so the title has to exist first. The badge starts at x 127 (10 + 107 +
    // 10) and ends at y 70, the thumbnail's lower edge.
    subjectLabel_->pin().left(*videoTitleLabel_).bottom(thumbnail);

    lineLabel_ = VideoRowParts::addBottomLine(content, 0);
}

void VideoTableViewCell::reloadDataWithEntity(const VideoListModel& entity) {
    videoListModel_ = entity;
    // Cleared so that a set videoEntity_ means the other overload ran last; that one leaves
    // videoListModel_ as it was.
    videoEntity_.reset();
    fill(entity.video_image, entity.video_title, entity.subject_name, entity.subject_color);
}

void VideoTableViewCell::reloadDataWithEntity(const VideoEntity& entity) {
    videoEntity_ = entity;
    fill(entity.video_image, entity.video_title, entity.subject_name, entity.subject_color);
}

void VideoTableViewCell::fill(const std::optional<std::string>& image, const std::optional<std::string>& title,
                              const std::optional<std::string>& subjectName,
                              const std::optional<std::string>& subjectColor) {
    if (!playVideoButton_) return;  // a bare row has nothing to fill
    VideoRowParts::showPicture(*playVideoButton_, image);
    // The texts are written even when missing, or a reused row would keep those of its previous
    // record.
    videoTitleLabel_->setText(title.value_or(""));
    subjectLabel_->setText(subjectName.value_or(""));
    subjectLabel_->setBackgroundColor(ui::Color::hex(Expand::HexFromString(subjectColor)));
}
