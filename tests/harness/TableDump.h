#pragma once
// A table view's visible rows as text, so screen tests stay short:
//   "0.2 VideoListTableViewCell 80 | \"标题\" \"化学\""
// one line per visible row in index path order (section.row, the cell's class, its height, the
// texts it shows), with a line "[header 1 22 | \"title\"]" before the rows of a section whose
// header shows, and "[footer …]" after them.
#include <string>
#include <vector>

#include "platform/ui/TableView.h"

namespace testsupport {

std::string dumpTable(ui::TableView& table);
// The texts the cell of a visible row shows; empty when the row is not visible.
std::vector<std::string> rowTexts(ui::TableView& table, const ui::IndexPath& indexPath);

}  // namespace testsupport
