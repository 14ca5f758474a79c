/*
 * Lays out one search result as a picture, a title and a thin line at the bottom; the constructor
 * builds and pins the views once per cell, and reloadVideoTitleWithString fills them on each use.
 */
#include "browse/SearchResultsTableViewCell.h"

#include "platform/ui/Layout.h"

SearchResultsTableViewCell::SearchResultsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    videoImage_ = std::make_shared<ui::ImageView>();
    content.addSubview(videoImage_);
    videoImage_->pin().left(content, 23).centerY(content);

    videoTitleLabel_ = std::make_shared<ui::Label>();
    videoTitleLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    videoTitleLabel_->setFont(ui::Font::systemFont(15));
    // At most two lines, cut with an ellipsis: more would not fit the 44-point row.
    videoTitleLabel_->setNumberOfLines(2);
    videoTitleLabel_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    content.addSubview(videoTitleLabel_);
    videoTitleLabel_->pin().rightOf(*videoImage_, 20).right(content, 10).centerY(content);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineLabel_);
    lineLabel_->pin().left(content, 10).right(content, 10).height(0.5).bottom(content);
}

void SearchResultsTableViewCell::reloadVideoTitleWithString(const std::string& text, ui::ImagePtr image) {
    videoImage_->setImage(std::move(image));
    // The pointer was moved into the view, so the picture is read back from there. Its size also
    // sets the title's left edge: a picture 30 points wide puts it at 23 + 30 + 20 = 73. Without a
    // picture no new size is pinned.
    if (const auto& shown = videoImage_->image()) videoImage_->pin().size(shown->size());
    videoTitleLabel_->setText(text);
    contentView().setNeedsLayout();
}
