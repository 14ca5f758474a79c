/*
 * Registers the builder of the titled password row with the shared cell file and loads rows from
 * it; the layout itself is left to formrow's helper.
 */
#include "account/UpPasswordTableViewCell.h"

#include "account/LoginTableViewCell.h"
#include "shell/CellInterfaceFile.h"

void UpPasswordTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<UpPasswordTableViewCell>([](UpPasswordTableViewCell& cell) {
        formrow::layOutTitledField(cell, 90, cell.titleLabel, cell.inputTextField);
    });
}

std::shared_ptr<UpPasswordTableViewCell> UpPasswordTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<UpPasswordTableViewCell>();
}
