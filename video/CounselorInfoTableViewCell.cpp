/*
 * Builds a fixed card in one pass at construction, each view being added to the content view and
 * then pinned to those placed before it. The heading anchors the line and the portrait, the
 * portrait anchors the name, and the name anchors the description, so moving one shifts whatever
 * hangs from it.
 */
#include "video/CounselorInfoTableViewCell.h"

CounselorInfoTableViewCell::CounselorInfoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // The views are null until this runs. A second call would add another set on top of the first.
    awakeFromNib();
}

void CounselorInfoTableViewCell::awakeFromNib() {
    auto& content = contentView();
    auto heading = std::make_shared<ui::Label>();
    heading->setText("辅导员");
    heading->setFont(ui::Font::systemFont(17));
    content.addSubview(heading);
    heading->pin().left(content, 10).top(content, 6).width(56).height(21);

    auto line = std::make_shared<ui::Label>();
    line->setBackgroundColor(ui::Color::rgb255(170, 170, 170));
    content.addSubview(line);
    line->pin().rightOf(*heading, 10).right(content, 10).centerY(*heading).height(0.5);

    counselorImage_ = std::make_shared<ui::ImageView>();
    // Half the 60-point side, which together with clipping makes the portrait a circle.
    counselorImage_->setCornerRadius(30);
    counselorImage_->setClipsToBounds(true);
    counselorImage_->setBackgroundColor(ui::Color::rgb255(128, 0, 128));
    content.addSubview(counselorImage_);
    // Its top is at 6 + 21 + 15 = 42 and its bottom at 102, just inside kRowHeight.
    counselorImage_->pin().below(*heading, 15).left(*heading).width(60).height(60);

    counselorNameLabel_ = std::make_shared<ui::Label>();
    counselorNameLabel_->setText(kPlaceholderName);
    counselorNameLabel_->setFont(ui::Font::systemFont(15));
    counselorNameLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
    content.addSubview(counselorNameLabel_);
    counselorNameLabel_->pin().rightOf(*counselorImage_, 14).top(*counselorImage_, 12);

    counselorDescription_ = std::make_shared<ui::Label>();
    counselorDescription_->setText("见习医师");
    counselorDescription_->setTextColor(ui::Color::rgb255(153, 153, 153));
    counselorDescription_->setFont(ui::Font::systemFont(13));
    content.addSubview(counselorDescription_);
    counselorDescription_->pin().left(*counselorNameLabel_).below(*counselorNameLabel_, 6);
}
