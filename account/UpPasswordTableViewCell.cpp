#include "account/UpPasswordTableViewCell.h"

#include "account/LoginTableViewCell.h"
#include "platform/ui/InterfaceFile.h"
#include "shell/CellInterfaceFile.h"

void UpPasswordTableViewCell::registerInInterfaceFile() {
    ui::InterfaceFile::registerClass<UpPasswordTableViewCell>(kCellInterfaceFile, [] {
        auto cell = std::make_shared<UpPasswordTableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        formrow::layOutTitledField(*cell, 90, cell->titleLabel, cell->inputTextField);
        return cell;
    });
}

std::shared_ptr<UpPasswordTableViewCell> UpPasswordTableViewCell::loadFromInterfaceFile() {
    registerInInterfaceFile();
    return ui::InterfaceFile::load<UpPasswordTableViewCell>(kCellInterfaceFile);
}
