/*
 * Builds a centred label and passes a tap on it to the delegate.
 */
#include "comments/AllCommentTableViewCell.h"

#include "platform/ui/TapGestureRecognizer.h"

AllCommentTableViewCell::AllCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    allCommentLabel_ = std::make_shared<ui::Label>();
    allCommentLabel_->setFont(ui::Font::systemFont(14));
    allCommentLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    allCommentLabel_->setText("查看所有讨论");
    // The label needs its size before it is centred; the four flexible margins then keep it
    // centred when the content is resized.
    allCommentLabel_->sizeToFit();
    allCommentLabel_->setCenter(content.bounds().center());
    allCommentLabel_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                          ui::FlexibleBottomMargin);
    // Labels ignore touches by default, so the recognizer would not fire without this.
    allCommentLabel_->setUserInteractionEnabled(true);
    allCommentLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        // The delegate is looked up at the tap, so it can be set after construction; with none,
        // the tap does nothing.
        if (auto* d = delegate_.get()) d->gotoAllCommentViewAction();
    }));
    content.addSubview(allCommentLabel_);
}
