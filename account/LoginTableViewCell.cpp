/*
 * Builds a form row whose title sits inside the text field as its left view. The layout is a free
 * function with the title width as a parameter, so other row types can share it;
 * LoginTableViewCell registers it with a width of 70, and the layout fills both outlets of the
 * cell.
 */
#include "account/LoginTableViewCell.h"

#include "shell/CellInterfaceFile.h"
#include "shell/VelloraColor.h"

namespace formrow {

// `title` and `field` are outputs: whatever they held is replaced. The field is 320 - 2 * 15 = 290
// wide, and a title of 70 leaves about 220 of that for the text and the clear button.
void layOutTitledField(ui::TableViewCell& cell, double titleWidth, std::shared_ptr<ui::Label>& title,
                       std::shared_ptr<ui::TextField>& field) {
    constexpr double kMargin = 15;
    constexpr double kWidth = 320;
    const double height = ui::TableViewCell::kDefaultHeight;
    cell.setFrame({0, 0, kWidth, height});
    auto& content = cell.contentView();
    // Sized before the field is added, because the flexible width follows later changes of the
    // parent: when the content grows from 320 to 375, the field grows from 290 to 345.
    content.setFrame(cell.bounds());

    field = std::make_shared<ui::TextField>(ui::Rect{kMargin, 0, kWidth - 2 * kMargin, height});
    field->setFont(ui::Font::systemFont(15));
    field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    content.addSubview(field);

    // The title is the field's left view: a tap on it gives the field the keyboard.
    title = std::make_shared<ui::Label>(ui::Rect{0, 0, titleWidth, height});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(VelloraColor::LabelTitleColor());
    field->setLeftView(title);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
}

}  // namespace formrow

void LoginTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<LoginTableViewCell>(
        [](LoginTableViewCell& cell) { formrow::layOutTitledField(cell, 70, cell.titleLable, cell.inputTextField); });
}

std::shared_ptr<LoginTableViewCell> LoginTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<LoginTableViewCell>();
}
