/*
 * Lays out a table row with a name over a hairline, then fills both for a given list entry. The
 * constructor fixes what is the same for every row; reloadDatasWithArray() sets the text and the
 * line's side insets.
 */
#include "browse/CategoryTableViewCell.h"

#include "platform/ui/Layout.h"
#include "shell/VelloraColor.h"

CategoryTableViewCell::CategoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    auto& content = contentView();
    gradeLabel_ = std::make_shared<ui::Label>();
    gradeLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
    gradeLabel_->setFont(ui::Font::systemFont(15));
    content.addSubview(gradeLabel_);
    gradeLabel_->pin().left(content, 34).centerY(content);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    content.addSubview(lineLabel_);
    lineLabel_->pin().height(0.5).set(ui::Anchor::Top, content, ui::Anchor::Bottom, -0.5);
}

void CategoryTableViewCell::reloadDatasWithArray(const std::vector<UnitModel>& unitList, std::int64_t index) {
    const bool inList = index >= 0 && static_cast<std::size_t>(index) < unitList.size();
    gradeLabel_->setText(inList ? unitList[static_cast<std::size_t>(index)].unit_name.value_or("") : "");
    auto& content = contentView();
    // With three units, index 1 gives 2 >= 3, false, and the line is inset by 10; index 2 gives 3
    // >= 3 and the line spans the row.
    const bool last = index + 1 >= static_cast<std::int64_t>(unitList.size());
    const double inset = last ? 0 : kLineInset;
    // Both sides are pinned on every fill, since a reused cell may carry the insets of another
    // position.
    lineLabel_->pin().left(content, inset).right(content, inset);
    content.setNeedsLayout();
}
