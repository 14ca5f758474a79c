/*
 * Lists a subject's units from the stored videos and deletes by unit, although storage removes by
 * video. Each deletion therefore turns units into video ids with videoIdsOfUnit, removes those,
 * and asks storage again which units still have videos. viewDidLoad sets up the editor,
 * viewWillAppear fills the list, and viewDidAppear closes the screen if the list came back empty.
 * The swipe and the editor's delete button meet in deleteUnitVideos and differ in the row
 * animation and in how they end.
 */
#include "download/DownloadedUnitViewController.h"

#include "core/db/DownloadedVideoDao.h"
#include "download/DownloadEngine.h"
#include "download/DownloadUnitTableViewCell.h"
#include "download/DownloadedVideoViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"

std::shared_ptr<DownloadedUnitViewController> DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(
    const std::string& subjectId) {
    auto screen = std::make_shared<DownloadedUnitViewController>();
    screen->subject_id_ = subjectId;
    return screen;
}

ui::TableView& DownloadedUnitViewController::DownloadedUnitTableView() {
    // The row height is set again on each access, so callers get the table with the right height
    // whichever of them comes first.
    auto& table = *tableView();
    table.setRowHeight(DownloadUnitTableViewCell::kRowHeight);
    return table;
}

void DownloadedUnitViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    DownloadedUnitTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    DownloadedListEditor::Options options;
    options.editPage = "DownloadedUnitList";
    options.selectAllPage = "DownloadedUnitList";
    options.selectAllEvents = DownloadedListEditor::SelectAllEvents::EveryTap;
    options.deleteMessage = kDeleteMessage;
    // Works in two stages: the video ids are collected when the editor passes the selection, and
    // the returned function does the deleting when it is called.
    options.prepareDeletion = [this](const std::vector<ui::IndexPath>& selected) {
        // Starts afresh, or the ids of an earlier selection would be deleted as well.
        video_id_list_.clear();
        for (const auto* unit : selectedEntries(selected))
            for (auto& id : videoIdsOfUnit(*unit)) video_id_list_.push_back(std::move(id));
        // The ids are captured by copy, so a later refill of video_id_list_ does not change what
        // this function deletes.
        return std::function<void()>([this, ids = video_id_list_] {
            deleteUnitVideos(DownloadedUnitTableView(), ids, ui::TableViewRowAnimation::Automatic);
            // Edit mode ends after the rows are gone, so the deletion still runs on the table as
            // the user marked it.
            editor_->cancelEditState();
        });
    };
    startEditor(std::move(options));
}

// Sets up the toolbar alone; the list and the edit button wait for viewWillAppear.
void DownloadedUnitViewController::layoutView() { editor_->layoutToolbar(); }

void DownloadedUnitViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setToolbarHidden(true);
    const auto engine = DownloadEngine::installed();
    // Reading here rather than on load picks up what was deleted on the videos screen before
    // coming back. A missing engine and a query without an answer both count as an empty list.
    downloadedUnitArry_ = engine ? engine->storedVideos()
                                       .getDownloadedVideoUnitWithSubjectid(subject_id_)
                                       .value_or(std::vector<DownVideoModel>{})
                                 : std::vector<DownVideoModel>{};
    // With nothing to list there is no edit button to make; viewDidAppear then closes the screen.
    if (downloadedUnitArry_.empty()) return;
    editor_->makeEditButton();
    // Edit mode is switched off before the reload, so the fresh rows start out unmarked and in
    // their normal form.
    DownloadedUnitTableView().setEditing(false, true);
    DownloadedUnitTableView().reloadData();
}

void DownloadedUnitViewController::viewDidAppear(bool animated) {
    ZRBaseTableViewController::viewDidAppear(animated);
    // The pop waits for viewDidAppear, when the push or pop that brought this screen up has
    // finished, instead of starting a second transition inside the first.
    if (downloadedUnitArry_.empty()) popSelf();
}

// --- Deletion ---

std::vector<std::string> DownloadedUnitViewController::videoIdsOfUnit(const DownVideoModel& unit) {
    std::vector<std::string> ids;
    const auto engine = DownloadEngine::installed();
    if (const auto videos =
            engine ? engine->storedVideos().getDownloadedVideoWithUnitid(unit.unit_id.value_or("")) : std::nullopt)
        for (const auto& v : *videos) ids.push_back(v.videoId.value_or(""));
    return ids;
}

void DownloadedUnitViewController::deleteUnitVideos(ui::TableView& table, const std::vector<std::string>& videoIds,
                                                    ui::TableViewRowAnimation animation) {
    // The removed ids are not needed here, because storage is asked again below. If two of a
    // unit's three videos go, the query still finds one and the unit keeps its row.
    deleteVideos(videoIds);
    // The test runs one query for each listed unit, not just for those selected.
    dropRows(
        table, [this](const DownVideoModel& unit) { return videoIdsOfUnit(unit).empty(); }, animation);
}

// --- Table ---

ui::TableViewCellPtr DownloadedUnitViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell =
        std::dynamic_pointer_cast<DownloadUnitTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<DownloadUnitTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        // Needed once per cell, since a reused cell keeps its background.
        clearSelectionColour(*cell);
    }
    // A negative row turns into a huge unsigned number in the cast, so this one comparison rejects
    // both ends of the range.
    if (static_cast<std::size_t>(indexPath.row) < downloadedUnitArry_.size()) {
        const auto& unit = downloadedUnitArry_[static_cast<std::size_t>(indexPath.row)];
        cell->titleLabel()->setText(unit.unit_name.value_or(""));
        cell->descriptionLabel()->setText(unit.grade_name.value_or(""));
    }
    return cell;
}

void DownloadedUnitViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                      const ui::IndexPath& indexPath) {
    if (static_cast<std::size_t>(indexPath.row) >= downloadedUnitArry_.size()) return;
    // The ids are gathered into a vector of their own before dropRows can erase the unit they came
    // from.
    deleteUnitVideos(table, videoIdsOfUnit(downloadedUnitArry_[static_cast<std::size_t>(indexPath.row)]),
                     ui::TableViewRowAnimation::Fade);
    logSwipeDeletion();
}

void DownloadedUnitViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Comes before the editing check because a tap in edit mode changes the selection the delete
    // button's colour depends on.
    editor_->updateDeleteColour();
    // In edit mode a tap just marks the row and opens nothing.
    if (table.isEditing()) return;
    table.deselectRowAtIndexPath(indexPath, true);
    if (static_cast<std::size_t>(indexPath.row) >= downloadedUnitArry_.size()) return;
    const auto& unit = downloadedUnitArry_[static_cast<std::size_t>(indexPath.row)];
    UsageEvent::send("ClickHasDownloadList", {{"unit_id", unit.unit_name.value_or("")}});
    auto videos = DownloadedVideoViewController::createDownloadedVideoViewWithUnitId(unit.unit_id.value_or(""));
    videos->setTitle(unit.unit_name.value_or(""));
    videos->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(videos, true);
}
