/*
 * Shows a group's name above its number, with the join mark as the accessory view. The constructor
 * sets up the fonts, colours and line once, reloadQQGroupsCellWithEntity fills in the texts, and
 * layoutSubviews places the two labels from the current content width.
 */
#include "support/JoinQQGroupTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

JoinQQGroupTableViewCell::JoinQQGroupTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    groupTitleLabel_ = std::make_shared<ui::Label>();
    groupTitleLabel_->setFont(ui::Font::systemFont(15));
    groupTitleLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    contentView().addSubview(groupTitleLabel_);

    groupCountLabel_ = std::make_shared<ui::Label>();
    groupCountLabel_->setFont(ui::Font::systemFont(12));
    groupCountLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    contentView().addSubview(groupCountLabel_);

    // The line ends at 77.5 + 0.5 = 78, the bottom of a row of kRowHeight. It is added to the cell
    // itself and not to the content view, so it can run on beneath the accessory.
    lineLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 77.5, ui::Application::shared().portraitFrame().width, 0.5});
    lineLabel_->setBackgroundColor(ui::Color::lightGray());
    addSubview(lineLabel_);

    joinButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 51, 26});
    joinButton_->setTitle(std::string("加入"));
    joinButton_->setTitleColor(ui::Color::rgb255(247, 203, 13));
    joinButton_->titleLabel().setFont(ui::Font::systemFont(14));
    joinButton_->setBorderWidth(1);
    joinButton_->setBorderColor(VelloraColor::themeYellowColor());
    joinButton_->setCornerRadius(3);
    joinButton_->setClipsToBounds(true);
    joinButton_->setUserInteractionEnabled(false);
    setAccessoryView(joinButton_);
}

void JoinQQGroupTableViewCell::reloadQQGroupsCellWithEntity(const QQGroupsEntity& entity) {
    // A missing name or number becomes empty text, which also wipes what a reused cell showed
    // before.
    groupTitleLabel_->setText(entity.group_name.value_or(""));
    groupCountLabel_->setText(entity.group_code.value_or(""));
    setNeedsLayout();
}

void JoinQQGroupTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().width();
    const double titleHeight = groupTitleLabel_->font().lineHeight();
    // The title is placed first because the number's position starts from its bottom: with a line
    // height of 18 the title ends at 33 and the number starts at 48. The max keeps a content width
    // below 15 from giving a negative label width.
    groupTitleLabel_->setFrame({15, 15, std::max(0.0, width - 15), titleHeight});
    groupCountLabel_->setFrame(
        {15, groupTitleLabel_->bottom() + 15, std::max(0.0, width - 15), groupCountLabel_->font().lineHeight()});
}
