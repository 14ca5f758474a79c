/*
 * Draws one download row and keeps its size line up to date. The constructor builds all subviews
 * once, reloadDataWithVideoModel fills them for a record, and showDownloadSize, showReason and
 * showState change single parts afterwards. The size text and the failure reason are stored
 * separately and joined in showSizeLine, so either can change without losing the other. Filling
 * the row clears the reason but leaves the state icon alone, so showState has to be called as
 * well.
 */
#include "download/DownloadingTableViewCell.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "core/records/DownVideoModel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace {

// Binary megabytes: 1,048,576 bytes each.
constexpr double kMegabyte = 1024.0 * 1024.0;

}  // namespace

DownloadingTableViewCell::DownloadingTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // Building the subviews here means the fill methods can use them without null checks.
    layoutView();
}

void DownloadingTableViewCell::layoutView() {
    // The width comes from the portrait frame, so the row is laid out for portrait whatever the
    // current orientation.
    const double width = ui::Application::shared().portraitFrame().width;
    setFrame({0, 0, width, kRowHeight});
    auto& content = contentView();
    content.setFrame(bounds());

    playVideoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{13, 13, 105, 60});
    playVideoButton_->setBorderWidth(0.5);
    playVideoButton_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    playVideoButton_->setUserInteractionEnabled(false);  // a tap goes to the row
    content.addSubview(playVideoButton_);

    // Placed by frame: filling the row fits its height and sets its width.
    const double titleLeft = playVideoButton_->frame().maxX() + 10;
    videoTitleLabel_ =
        std::make_shared<ui::Label>(ui::Rect{titleLeft, 13, content.bounds().width - 50 - titleLeft, 35});
    videoTitleLabel_->setTextColor(VelloraColor::LabelTitleColor());
    videoTitleLabel_->setFont(ui::Font::systemFont(13));
    videoTitleLabel_->setNumberOfLines(0);
    videoTitleLabel_->setBackgroundColor(ui::Color::clear());
    content.addSubview(videoTitleLabel_);

    downProgressView_ = std::make_shared<ui::ProgressView>();
    downProgressView_->setProgressTintColor(VelloraColor::themeYellowColor());
    downProgressView_->setTrackTintColor(VelloraColor::ButtonGrayColor());
    content.addSubview(downProgressView_);
    // The bar hangs on the title's frame and the size line on the bar, so a change to the title's
    // size moves them all at the next layout.
    downProgressView_->pin().left(*videoTitleLabel_).right(*videoTitleLabel_, 10).below(*videoTitleLabel_, 5).height(2);

    downStatusImage_ = std::make_shared<ui::ImageView>();
    content.addSubview(downStatusImage_);
    downStatusImage_->pin().rightOf(*videoTitleLabel_, 5).top(*videoTitleLabel_, 12).size({12, 12});

    downStatusLabel_ = std::make_shared<ui::Label>();
    downStatusLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    downStatusLabel_->setTextAlignment(ui::TextAlignment::Center);
    downStatusLabel_->setFont(ui::Font::systemFont(11));
    content.addSubview(downStatusLabel_);
    // Starting 12 to the left of the 12 wide icon puts the middle of this 35 wide label almost
    // under the icon's middle.
    downStatusLabel_->pin().left(*downStatusImage_, -12).below(*downStatusImage_, 8).size({35, 21});

    downSizeLabel_ = std::make_shared<ui::Label>();
    downSizeLabel_->setTextColor(VelloraColor::LabelPlayCountColor());
    downSizeLabel_->setFont(ui::Font::systemFont(11));
    content.addSubview(downSizeLabel_);
    downSizeLabel_->pin().left(*downProgressView_).top(*downProgressView_).size({173, 21});

    // Sits at 84 to stay inside the row height of 85.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 84, width, 0.5});
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
}

double DownloadingTableViewCell::leadingMegabytes(const DownVideoModel& model) {
    if (!model.videoSize) return 0;
    const double value = std::strtod(model.videoSize->c_str(), nullptr);
    // strtod also accepts "inf" and "nan" and gives infinity for a number too large; such values
    // count as 0 so they never reach the bar or the text.
    return std::isfinite(value) ? value : 0;
}

double DownloadingTableViewCell::totalMegabytes(const DownVideoModel& model, std::int64_t fileLength) {
    const double stated = leadingMegabytes(model);
    // The record's own size wins over the file length. With no usable size text and a file of
    // 52,428,800 bytes the total is 50.
    if (stated > 0) return stated;
    return fileLength > 0 ? static_cast<double>(fileLength) / kMegabyte : 0;
}

void DownloadingTableViewCell::reloadDataWithVideoModel(const DownVideoModel& model, std::int64_t fileLength) {
    playVideoButton_->setImageWithURL(model.videoImage.value_or(""), ui::ControlState::Normal,
                                      velloraImage::placeholderSImage());
    videoTitleLabel_->setText(model.videoTitle.value_or(""));
    videoTitleLabel_->sizeToFit();
    videoTitleLabel_->setWidth(140);
    // The cap keeps a long title from pushing the bar down: the title ends at 13 + 35 = 48 at the
    // latest, and the bar starts 5 below it.
    if (videoTitleLabel_->frame().height > 35) videoTitleLabel_->setHeight(35);
    contentView().setNeedsLayout();  // the bar and the state follow the title
    // Must come before showDownloadSize, which redraws the line with whatever reason is still
    // stored; otherwise a reused row would show the reason of another video.
    reason_.clear();
    showDownloadSize(model.downloadSize, totalMegabytes(model, fileLength));
}

void DownloadingTableViewCell::showDownloadSize(double bytes, double total) {
    const double loaded = bytes / kMegabyte;
    // An unknown total would mean dividing by zero, so the bar stays empty. For 13,107,200 bytes
    // of 50 the bar stands at 0.25 and the text reads "12.5M/50.0M"; with the total unknown it
    // reads "12.5M/0.0M".
    downProgressView_->setProgress(bytes == 0 || total <= 0 ? 0.0f : static_cast<float>(loaded / total));
    char text[96];
    std::snprintf(text, sizeof text, "%.1fM/%.1fM", loaded, total);
    sizeText_ = text;
    showSizeLine();
}

void DownloadingTableViewCell::showReason(const std::string& reason) {
    // Kept until the row is filled again, so progress updates in between still show it.
    reason_ = reason;
    showSizeLine();
}

void DownloadingTableViewCell::showSizeLine() {
    downSizeLabel_->setText(reason_.empty() ? sizeText_ : sizeText_ + " " + reason_);
}

void DownloadingTableViewCell::showState(DownloadState state) {
    // Both tables are indexed by the state's numeric value, so their order must match
    // DownloadState: 0 downloading, 1 waiting, 2 paused.
    static const char* const images[] = {"ico_downloading", "ico_waiting", "ico_pause"};
    static const char* const texts[] = {"缓存中", "等待中", "暂停"};
    const auto at = static_cast<std::int32_t>(state);
    // Keeps the index inside the three entries. Icon and text are cleared here because a reused
    // row may still show those of its previous video.
    if (at < 0 || at > 2) {
        downStatusImage_->setImage(nullptr);
        downStatusLabel_->setText("");
        return;
    }
    downStatusImage_->setImage(ui::Image::named(images[at]));
    downStatusLabel_->setText(texts[at]);
}
