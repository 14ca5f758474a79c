/*
 * Builds the opening row of the discussion once, in the constructor, with fixed frames measured
 * from the screen's width and stacked from top to bottom. Each piece is placed from the edges of
 * the one before it, so moving the heading moves everything below. There is no fill step: after
 * construction the only traffic is a tap on the box, which goes to the delegate if there is one.
 */
#include "comments/JoinDiscussTableViewCell.h"

#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"

JoinDiscussTableViewCell::JoinDiscussTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void JoinDiscussTableViewCell::awakeFromNib() {
    auto& content = contentView();
    const double width = ui::Application::shared().portraitFrame().width;

    titleLable_ = std::make_shared<ui::Label>(ui::Rect{10, 6, 56, 21});
    titleLable_->setFont(ui::Font::systemFont(17));
    titleLable_->setTextColor(ui::Color::black());
    titleLable_->setText("讨论区");
    content.addSubview(titleLable_);

    // The heading ends at 66, so the line starts at 76 and stops 10 short of the screen's right
    // edge. Half its 0.5 height is taken off the heading's centre, 16.5, to give a top of 16.25.
    const double lineLeft = titleLable_->right() + 10;
    lineOneLabel_ =
        std::make_shared<ui::Label>(ui::Rect{lineLeft, titleLable_->center().y - 0.25, width - 10 - lineLeft, 0.5});
    lineOneLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineOneLabel_);

    // The heading's bottom is 27, so the box runs from 37 to 64 and the lower line lands at 82.
    joinDiscussView_ = std::make_shared<ui::View>(ui::Rect{10, titleLable_->bottom() + 10, width - 20, 27});
    joinDiscussView_->setBackgroundColor(VelloraColor::themeGrayColor());
    joinDiscussView_->setBorderWidth(0.5);
    joinDiscussView_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    joinDiscussView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        if (auto* d = delegate_.get()) d->gotoWriteCommentViewAction();
    }));
    content.addSubview(joinDiscussView_);

    auto icon = ui::Image::named("ico_comment");
    // A missing icon counts as no size, which leaves the button 80 wide and without height.
    const ui::Size iconSize = icon ? icon->size() : ui::Size{};
    joinDiscussButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, iconSize.width + 80, iconSize.height});
    // The centre is taken from the box's bounds, not its frame, because the button is a subview of
    // the box.
    joinDiscussButton_->setCenter(joinDiscussView_->bounds().center());
    joinDiscussButton_->setImage(icon);
    joinDiscussButton_->setTitle("参与讨论");
    joinDiscussButton_->titleLabel().setFont(ui::Font::systemFont(15));
    joinDiscussButton_->setTitleColor(ui::Color::white(0.5));
    joinDiscussButton_->setTitleEdgeInsets({0, 20, 0, 0});
    joinDiscussButton_->setUserInteractionEnabled(false);  // taps fall through to the box
    joinDiscussView_->addSubview(joinDiscussButton_);

    lineTwoLabel_ = std::make_shared<ui::Label>(ui::Rect{10, joinDiscussView_->bottom() + 18, width - 20, 0.5});
    lineTwoLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineTwoLabel_);
}
