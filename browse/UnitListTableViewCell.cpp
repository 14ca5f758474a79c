/*
 * Builds the three views of a row once, in the constructor, and pins them by constraints. Later
 * calls rewrite just the picture and the name, so one cell can serve many units as it is reused.
 */
#include "browse/UnitListTableViewCell.h"

#include "platform/ui/Layout.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

UnitListTableViewCell::UnitListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    unit_image_ = std::make_shared<ui::ImageView>();
    unit_image_->setBorderWidth(0.5);
    unit_image_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(unit_image_);
    // In the unit list's 79-point rows, centring a 59-point picture leaves (79 - 59) / 2 = 10
    // points above and below. The name is pinned to this view, so the picture must exist first.
    unit_image_->pin().left(content, 10).centerY(content).size({kImageWidth, kImageHeight});

    unit_name_ = std::make_shared<ui::Label>();
    unit_name_->setTextColor(ui::Color::rgb255(68, 68, 68));
    unit_name_->setFont(ui::Font::systemFont(15));
    unit_name_->setNumberOfLines(1);
    content.addSubview(unit_name_);
    unit_name_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    // One line up to 10 points inside the row's right edge: a longer name ends in "…", not off the row.
    unit_name_->pin().rightOf(*unit_image_, 10).right(content, 10).set(ui::Anchor::Top, *unit_image_, ui::Anchor::Top);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(ui::Color::rgb255(200, 200, 200));
    content.addSubview(lineLabel_);
    // The top sits 0.5 above the content's bottom and the height is 0.5, so in a 79-point row the
    // line covers 78.5 to 79.
    lineLabel_->pin()
        .left(content, 10)
        .right(content, 10)
        .height(0.5)
        .set(ui::Anchor::Top, content, ui::Anchor::Bottom, -0.5);
}

void UnitListTableViewCell::reloadUnitListCellWithModel(const UnitModel& model) {
    // Both fields are written even when the model lacks them, so a reused cell drops the former
    // unit's name and picture.
    unit_image_->setImageWithURL(model.unit_image.value_or(""), velloraImage::placeholderSImage());
    unit_name_->setText(model.unit_name.value_or(""));
    contentView().setNeedsLayout();
}
