#include "comments/AllCommentTableViewCell.h"

#include "shell/VelloraColor.h"

AllCommentTableViewCell::AllCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    allCommentButton_ = std::make_shared<ui::Button>(content.bounds());
    allCommentButton_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    allCommentButton_->setTitle("查看所有讨论");
    allCommentButton_->setTitleColor(VelloraColor::LabelDescriptionColor());
    allCommentButton_->titleLabel().setFont(ui::Font::systemFont(15));
    allCommentButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* d = delegate_.get()) d->gotoAllCommentViewAction();
    });
    content.addSubview(allCommentButton_);
}
