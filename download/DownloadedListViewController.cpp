/*
 * Holds the row bookkeeping and the deletion steps the two list screens share. A subclass hands
 * its options to startEditor, which calls back into the subclass's layoutView. Deleting takes two
 * steps: deleteVideos reports which ids really went, then dropRows takes the matching entries out
 * of the vector and the table together. listedRows() is the one source for the row count, the
 * selection and the removal, so vector and table must change in step.
 */
#include "download/DownloadedListViewController.h"

#include <algorithm>

#include "download/DownloadEngine.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

void DownloadedListViewController::startEditor(DownloadedListEditor::Options options) {
    // The editor has to exist before layoutView runs, because the overrides call it without a null
    // check.
    editor_ = std::make_unique<DownloadedListEditor>(*this, std::move(options));
    layoutView();
    editor_->observeForeground();
}

void DownloadedListViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    // editor_ is still null if startEditor never ran.
    if (editor_) editor_->originateAction();
}

std::vector<const DownVideoModel*> DownloadedListViewController::selectedEntries(
    const std::vector<ui::IndexPath>& selected) {
    // Sorting makes the result independent of the order of the paths: rows 4 and 1 come out as 1,
    // 4. The pointers lead into listedRows() and hold only until that vector changes.
    std::vector<std::int64_t> rows;
    for (const auto& path : selected) rows.push_back(path.row);
    std::sort(rows.begin(), rows.end());
    const auto& list = listedRows();
    std::vector<const DownVideoModel*> entries;
    for (const auto row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < list.size())
            entries.push_back(&list[static_cast<std::size_t>(row)]);
    return entries;
}

void DownloadedListViewController::logSwipeDeletion() { foundation::log("commitEditingStyle"); }

std::set<std::string> DownloadedListViewController::deleteVideos(const std::vector<std::string>& videoIds) {
    std::set<std::string> removed;
    const auto engine = DownloadEngine::installed();
    for (const auto& id : videoIds) {
        // Without an installed engine nothing is removed and the answer is empty.
        if (engine && engine->removeStoredVideo(id)) removed.insert(id);
    }
    return removed;
}

void DownloadedListViewController::dropRows(ui::TableView& table,
                                            const std::function<bool(const DownVideoModel&)>& gone,
                                            ui::TableViewRowAnimation animation) {
    auto& list = listedRows();
    std::vector<ui::IndexPath> paths;
    // Going from the last row down keeps the lower indexes valid after each erase. If rows 1 and 3
    // of five go, 3 is erased first, then 1, and paths ends as 1, 3, both numbered as before the
    // deletion.
    for (auto row = static_cast<std::int64_t>(list.size()) - 1; row >= 0; --row) {
        if (!gone(list[static_cast<std::size_t>(row)])) continue;
        list.erase(list.begin() + row);
        paths.insert(paths.begin(), ui::IndexPath::forRow(row, 0));
    }
    // The vector is already shortened here, so numberOfRowsInSection answers the new count when
    // the table asks.
    if (!paths.empty()) table.deleteRowsAtIndexPaths(paths, animation);
    if (list.empty()) popSelf();
}

void DownloadedListViewController::clearSelectionColour(ui::TableViewCell& cell) {
    auto selected = std::make_shared<ui::View>(cell.frame());
    selected->setBackgroundColor(ui::Color::whiteColor());
    cell.setSelectedBackgroundView(selected);
}

void DownloadedListViewController::popSelf() {
    auto* nav = navigationController();
    // Popping while another screen is on top would close that screen instead of this one.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().back().get() == this)
        nav->popViewControllerAnimated(true);
}

// --- Table ---

std::int64_t DownloadedListViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(listedRows().size());
}

bool DownloadedListViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle DownloadedListViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

bool DownloadedListViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return true;
}

void DownloadedListViewController::didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    editor_->updateDeleteColour();
}
