#pragma once
// The data source of a one-section table listing records, a row each: the row count, the row's
// cell (reused by its class's identifier or made once, without a selection style, then filled with
// the row's record) and the record of a tapped row (deselected; none past the list).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace video_list_source {

template <class Record>
std::int64_t rowCount(const std::vector<Record>& records) {
    return static_cast<std::int64_t>(records.size());
}

// The record at `at`'s row, none past the list.
template <class Record>
const Record* recordAt(const std::vector<Record>& records, const ui::IndexPath& at) {
    if (at.row < 0 || static_cast<std::size_t>(at.row) >= records.size()) return nullptr;
    return &records[static_cast<std::size_t>(at.row)];
}

// `make()` makes a cell of class Cell; `fill(cell, record)` shows the row's record in it.
template <class Cell, class Record, class Make, class Fill>
ui::TableViewCellPtr cellFor(ui::TableView& table, const std::vector<Record>& records, const ui::IndexPath& at,
                             Make&& make, Fill&& fill) {
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
    if (!cell) {
        cell = make();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    if (const Record* record = recordAt(records, at)) fill(*cell, *record);
    return cell;
}

// A tapped row, deselected with an animation: its record, none past the list.
template <class Record>
const Record* tapped(ui::TableView& table, const std::vector<Record>& records, const ui::IndexPath& at) {
    table.deselectRowAtIndexPath(at, true);
    return recordAt(records, at);
}

}  // namespace video_list_source
