#include "account/UpUserInfoTableViewCell.h"

#include "platform/ui/InterfaceFile.h"
#include "shell/CellInterfaceFile.h"

void UpUserInfoTableViewCell::registerInInterfaceFile() {
    ui::InterfaceFile::registerClass<UpUserInfoTableViewCell>(kCellInterfaceFile, [] {
        auto cell = std::make_shared<UpUserInfoTableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setFrame({0, 0, 320, 44});
        cell->contentView().setFrame(cell->bounds());
        cell->inputTextField = std::make_shared<ui::TextField>(ui::Rect{15, 7, 290, 30});
        cell->inputTextField->setFont(ui::Font::systemFont(15));
        cell->inputTextField->setAutoresizingMask(ui::FlexibleWidth);
        cell->contentView().addSubview(cell->inputTextField);
        return cell;
    });
}

std::shared_ptr<UpUserInfoTableViewCell> UpUserInfoTableViewCell::loadFromInterfaceFile() {
    registerInInterfaceFile();
    return ui::InterfaceFile::load<UpUserInfoTableViewCell>(kCellInterfaceFile);
}
