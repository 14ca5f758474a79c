/*
 * Builds the row's three views once, in the constructor, and leaves their final places to
 * layoutSubviews, which works from the content view's current size. Filling the row with a unit
 * asks for a new layout, because the height of the name depends on its text.
 */
#include "account/UserAttentionTableViewCell.h"

#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

UserAttentionTableViewCell::UserAttentionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    awakeFromNib();
}

void UserAttentionTableViewCell::awakeFromNib() {
    setHeight(kRowHeight);
    contentView().setFrame(bounds());
    // Centred in the row: (79 − 59) / 2 leaves 10 above and below the picture.
    unit_image = std::make_shared<ui::ImageView>(ui::Rect{10, (kRowHeight - 59) / 2, 105, 59});
    unit_image->setBorderWidth(0.5);
    unit_image->setBorderColor(VelloraColor::VideoListImageBorderColor());
    unit_image->setImage(velloraImage::placeholderSImage());
    contentView().addSubview(unit_image);

    unit_name = std::make_shared<ui::Label>();
    unit_name->setFont(ui::Font::systemFont(15));
    unit_name->setTextColor(ui::Color::rgb255(68, 68, 68));
    unit_name->setNumberOfLines(2);
    contentView().addSubview(unit_name);

    lineView = std::make_shared<ui::View>();
    lineView->setBackgroundColor(ui::Color::rgb255(200, 200, 200));
    contentView().addSubview(lineView);
}

void UserAttentionTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView().bounds();
    unit_image->setFrame({10, (bounds.height - 59) / 2, 105, 59});
    // The picture ends at 10 + 105 = 115, so the name starts at 125. A content width of 320 leaves
    // it 320 − 125 − 10 = 185; the clamp keeps a very narrow row from giving a negative width.
    const double nameLeft = unit_image->right() + 10;
    const double nameWidth = std::max(0.0, bounds.width - nameLeft - 10);
    // The height is left practically open, so the label's own limit of two lines decides it.
    const auto fits = unit_name->sizeThatFits({nameWidth, 1e6});
    unit_name->setFrame({nameLeft, unit_image->top(), nameWidth, fits.height});
    lineView->setFrame({10, bounds.height - 0.5, std::max(0.0, bounds.width - 20), 0.5});
}

void UserAttentionTableViewCell::reloadUserAttentionCellDataWithVideoModel(const UnitModel& unit) {
    // A unit without a picture or name passes an empty string, which also replaces what a reused
    // row showed before.
    unit_image->setImageWithURL(unit.unit_image.value_or(""), velloraImage::placeholderSImage());
    unit_name->setText(unit.unit_name.value_or(""));
    setNeedsLayout();
}
