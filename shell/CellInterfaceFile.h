#pragma once
// The shared interface file of table cells: rows that screens take ready-made register there, and
// the helpers that register and load them alike.
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/TableViewCell.h"

inline constexpr char kCellInterfaceFile[] = "Vellora";

namespace CellInterfaceFile {

// Registers `Cell` in the shared cell file (again: the same entry): a cell of the default style
// with Cell::kReuseIdentifier, which `build` gives its parts.
template <class Cell>
void registerCell(std::function<void(Cell&)> build) {
    ui::InterfaceFile::registerClass<Cell>(kCellInterfaceFile, [build = std::move(build)] {
        auto cell = std::make_shared<Cell>(ui::TableViewCellStyle::Default, Cell::kReuseIdentifier);
        build(*cell);
        return cell;
    });
}

// A video list's thumbnail row: `height` high, its content at its bounds, the thumbnail button
// (`thumbnail`, the cell's member) at `frame`; awakeFromNib() completes it.
template <class Cell>
void registerThumbnailRow(double height, ui::Rect frame, std::shared_ptr<ui::Button> Cell::*thumbnail) {
    registerCell<Cell>([height, frame, thumbnail](Cell& cell) {
        cell.setHeight(height);
        cell.contentView().setFrame(cell.bounds());
        cell.*thumbnail = std::make_shared<ui::Button>(frame);
        cell.contentView().addSubview(cell.*thumbnail);
        cell.awakeFromNib();
    });
}

// A new `Cell` from the shared cell file, registered first.
template <class Cell>
std::shared_ptr<Cell> load() {
    Cell::registerInInterfaceFile();
    return ui::InterfaceFile::load<Cell>(kCellInterfaceFile);
}

}  // namespace CellInterfaceFile
