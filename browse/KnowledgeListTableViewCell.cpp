/*
 * Builds a catalogue row once and refills it for each video. The constructor runs awakeFromNib,
 * which makes the subviews; reloadKnowLedgeListCellWithVideoListModel then sets the texts and uses
 * videoSeconds to decide whether placeTitle puts the title at the top, with the duration below, or
 * in the middle.
 */
#include "browse/KnowledgeListTableViewCell.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/ClockText.h"
#include "platform/ui/Layout.h"

KnowledgeListTableViewCell::KnowledgeListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void KnowledgeListTableViewCell::awakeFromNib() {
    auto& content = contentView();

    playImage_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_play"));
    content.addSubview(playImage_);
    playImage_->pin().left(content, 15).centerY(content);

    video_title_ = std::make_shared<ui::Label>();
    video_title_->setFont(ui::Font::systemFont(14));
    video_title_->setTextColor(ui::Color::rgb255(68, 68, 68));
    video_title_->setNumberOfLines(2);
    content.addSubview(video_title_);
    // The title needs its place here, since the duration label below is pinned to its left edge.
    placeTitle(false);

    video_length_ = std::make_shared<ui::Label>();
    video_length_->setFont(ui::Font::systemFont(10));
    video_length_->setTextColor(ui::Color::rgb255(126, 126, 126));
    content.addSubview(video_length_);
    video_length_->pin().left(*video_title_).bottom(content, 7);

    // Not in the content view: the row's accessory while the video is cached.
    downloadedImage_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_phone"));
    downloadedImage_->setFrame({0, 0, downloadedImage_->width(), downloadedImage_->height()});
}

void KnowledgeListTableViewCell::placeTitle(bool centred) {
    auto& content = contentView();
    // The old pins must go first, or the top pin and the centre pin would both hold after a
    // change. The horizontal pins are removed with them and so are set again each time.
    video_title_->removePins();
    auto pins = video_title_->pin();
    pins.rightOf(*playImage_, 13).right(content, 70);
    if (centred) {
        pins.centerY(content);
    } else {
        pins.top(content, 8);
    }
    titleCentred_ = centred;
    content.setNeedsLayout();
}

double KnowledgeListTableViewCell::videoSeconds(const std::optional<std::string>& videoLength) {
    if (!videoLength) return 0;
    // Decimal only: hexadecimal, "inf" and "nan" texts hold no duration.
    const char* text = videoLength->c_str();
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The text must go on with a digit, or a point and a digit: ".5" passes, while "inf" and "."
    // give 0.
    if (!digit(*p) && !(*p == '.' && digit(p[1]))) return 0;
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
    char* end = nullptr;
    // strtof stops at the first character that does not fit, so "95.5s" gives 95.5. A number too
    // large for a float, such as "1e60", becomes infinite and ends as 0.
    const float seconds = std::strtof(text, &end);
    if (end == text || !std::isfinite(seconds)) return 0;
    return seconds;
}

void KnowledgeListTableViewCell::reloadKnowLedgeListCellWithVideoListModel(const VideoListModel& model, bool hasLocal,
                                                                           bool /*isDownloading*/, bool /*isPublish*/) {
    // Set in both cases, so that a reused row loses the mark of a cached video.
    setAccessoryView(hasLocal ? downloadedImage_ : nullptr);
    video_title_->setText(model.video_title.value_or(""));
    const double seconds = videoSeconds(model.video_length);
    // videoSeconds lets a negative number through, so "-5" is turned away here and treated like a
    // missing duration.
    if (seconds > 0) {
        video_length_->setText(foundation::clockText(seconds));
        placeTitle(false);
    } else {
        video_length_->setText("");
        placeTitle(true);
    }
}
