/*
 * Builds a grey row with one centred line of fixed text, all in the constructor, with nothing to
 * fill afterwards.
 */
#include "comments/NoCommentTableViewCell.h"

NoCommentTableViewCell::NoCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void NoCommentTableViewCell::awakeFromNib() {
    auto& content = contentView();
    content.setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    noCommentLabel_ = std::make_shared<ui::Label>();
    noCommentLabel_->setText(kText);
    noCommentLabel_->setFont(ui::Font::named("Helvetica-Bold", 12));
    noCommentLabel_->setTextColor(ui::Color::rgb255(205, 205, 205));
    // Measured before it is placed, since the frame below needs the text's width to centre it.
    noCommentLabel_->sizeToFit();
    noCommentLabel_->setFrame(
        {(content.width() - noCommentLabel_->width()) / 2, 75, noCommentLabel_->width(), noCommentLabel_->height()});
    // The content view may get another width later; margins that flex on both sides keep the label
    // centred.
    noCommentLabel_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    content.addSubview(noCommentLabel_);
}
