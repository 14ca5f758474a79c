/*
 * Shows one centred praise button whose title is the praise count. The model passed in sets its
 * title, selected state and whether it takes touches, while a tap goes to the delegate and changes
 * neither count nor selection here.
 */
#include "video/LikeVideoTableViewCell.h"

LikeVideoTableViewCell::LikeVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void LikeVideoTableViewCell::layoutView() {
    auto& content = contentView();
    praiseButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    const auto like = ui::Image::named("like");
    praiseButton_->setImage(like);
    praiseButton_->setImage(ui::Image::named("btn_liked"), ui::ControlState::Selected);
    praiseButton_->setImage(ui::Image::named("btn_liked"), ui::ControlState::Highlighted);
    praiseButton_->titleLabel().setFont(ui::Font::systemFont(12));
    praiseButton_->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    praiseButton_->setTitleColor(ui::Color::rgb255(247, 203, 13));
    praiseButton_->setTitleEdgeInsets({70, -40, 0, 0});
    // Captures the cell itself, so the button must not be tapped after the cell is gone.
    praiseButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { praiseVideoAction(); });
    content.addSubview(praiseButton_);
    // Without the "like" image the button gets a zero size.
    const ui::Size size = like ? like->size() : ui::Size{};
    praiseButton_->pin().center(content).size(size);
}

// Call it for each video shown and again after the praise state changes; a missing count gives an
// empty title.
void LikeVideoTableViewCell::junglePraiseOrNot(const VideoDetailModel& model) {
    praiseButton_->setTitle(model.praise_count.value_or(""));
    praiseButton_->setSelected(model.is_praise);
    // A button disabled by a tap while praised would stay so for the next video on the page.
    praiseButton_->setUserInteractionEnabled(!model.is_praise);
}

// A video already praised is not reported again: the tap just turns touches off. With no delegate
// set, a tap does nothing.
void LikeVideoTableViewCell::praiseVideoAction() {
    if (praiseButton_->isSelected()) {
        praiseButton_->setUserInteractionEnabled(false);
        return;
    }
    if (auto* d = delegate_.get()) d->praiseAction();
}
