/*
 * Keeps one cell per row position in a vector whose empty slots stand for rows not built yet.
 * cellForRow fills slots on demand, and eraseRows closes the gaps after a deletion so that
 * positions match the list again.
 */
#include "account/KeptVideoRows.h"

#include <algorithm>

#include "shell/VideoTableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"
#include "video/VideoDetailViewController.h"

std::shared_ptr<VideoTableViewCell> KeptVideoRows::cellForRow(std::size_t row, const VideoEntity& entity,
                                                              const Setup& setup) {
    // For a kept cell `entity` and `setup` are ignored; changed data shows only after clear() or
    // eraseRows() has dropped the cell.
    if (row < cells_.size() && cells_[row]) return cells_[row];
    auto cell = VideoTableViewCell::loadFromInterfaceFile();
    if (setup) setup(*cell);
    cell->reloadDataWithEntity(entity);
    cell->cellHight = VideoTableViewCell::kRowHeight;
    // Rows may be asked for out of order: row 5 first makes six slots, the first five null.
    if (cells_.size() <= row) cells_.resize(row + 1);
    cells_[row] = cell;
    return cell;
}

std::shared_ptr<VideoTableViewCell> KeptVideoRows::keptCell(std::size_t row) const {
    return row < cells_.size() ? cells_[row] : nullptr;
}

void KeptVideoRows::eraseRows(std::vector<std::size_t> rows) {
    // Erasing runs from the highest position down, since each erase shifts the later cells. {3, 1,
    // 3} becomes {1, 3}, then 3 goes before 1; in rising order, erasing 1 would leave the old row
    // 4 at position 3. Duplicates are removed first, or a second cell would be lost.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < cells_.size()) cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(*it));
}

void KeptVideoRows::openVideoPage(ui::ViewController& from, const VideoEntity& entity, const std::string& currentView) {
    // Sent before the navigation controller is looked up, so the event counts even when no page
    // can be pushed.
    UsageEvent::send("ChooseVideo", {{"CurrentView", currentView}});
    auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(entity);
    page->setHidesBottomBarWhenPushed(true);
    if (auto* nav = from.navigationController()) nav->pushViewController(page, true);
}
