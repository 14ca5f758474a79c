/*
 * Lays out a row with a title on the left and a size on the right, and on each reload sets both
 * texts, the title's indent and whether the row takes touches.
 */
#include "download/UnitDownloadTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "core/records/DownloadUrlModel.h"
#include "core/records/VideoListModel.h"

UnitDownloadTableViewCell::UnitDownloadTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void UnitDownloadTableViewCell::awakeFromNib() {
    auto& content = contentView();
    video_title_ = std::make_shared<ui::Label>();
    video_title_->setNumberOfLines(2);
    video_title_->setFont(ui::Font::systemFont(14));
    video_title_->setTextColor(ui::Color::rgb255(68, 68, 68));
    content.addSubview(video_title_);

    video_size_ = std::make_shared<ui::Label>();
    video_size_->setFont(ui::Font::systemFont(10));
    video_size_->setTextColor(ui::Color::rgb255(126, 126, 126));
    video_size_->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(video_size_);
    // The size is pinned first because the title's right edge hangs on it: a wider size shortens
    // the title.
    video_size_->pin().right(content, 15).width(30).centerY(content);
    video_title_->pin().left(content, kSelectableLeft).leftOf(*video_size_, 15).centerY(content);
}

void UnitDownloadTableViewCell::reloadUnitDownloadCellWithVideoListModel_HasLoca_IsDownloading(
    const VideoListModel& model, bool hasLoca, bool isDownloading) {
    video_title_->setText(model.video_title.value_or(""));
    video_size_->setText(model.video_size >= 1 ? DownloadUrlModel::sizeText(static_cast<float>(model.video_size)) : "");
    // As wide as its text needs ("1234.5M" too), never narrower than the usual 30 points.
    video_size_->pin().width(std::max(30.0, std::ceil(video_size_->intrinsicContentSize().width)));
    // Set on every reload in both directions, because a reused cell may come from a row of the
    // other kind.
    const bool selectable = !hasLoca && !isDownloading;
    setUserInteractionEnabled(selectable);
    // Pinning the left edge again moves only the indent, 15 or 53; the requested layout pass then
    // applies it.
    video_title_->pin().left(contentView(), selectable ? kSelectableLeft : kStoredLeft);
    contentView().setNeedsLayout();
}
