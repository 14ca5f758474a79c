/*
 * Registers a builder for a 44 high row holding a single text field, and loads rows made by it.
 */
#include "account/UpUserInfoTableViewCell.h"

#include "shell/CellInterfaceFile.h"

void UpUserInfoTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<UpUserInfoTableViewCell>([](UpUserInfoTableViewCell& cell) {
        cell.setFrame({0, 0, 320, 44});
        cell.contentView().setFrame(cell.bounds());
        cell.inputTextField = std::make_shared<ui::TextField>(ui::Rect{15, 7, 290, 30});
        cell.inputTextField->setFont(ui::Font::systemFont(15));
        // The field starts with 15 free on both sides (15 + 290 + 15 = 320); the flexible width
        // lets it grow with the row.
        cell.inputTextField->setAutoresizingMask(ui::FlexibleWidth);
        cell.contentView().addSubview(cell.inputTextField);
    });
}

std::shared_ptr<UpUserInfoTableViewCell> UpUserInfoTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<UpUserInfoTableViewCell>();
}
