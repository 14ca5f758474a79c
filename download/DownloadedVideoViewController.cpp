/*
 * Shows one unit's stored videos, plays them and deletes them. The create functions fix which
 * query is used, and viewDidLoad leads through startEditor to layoutView, which runs that query
 * once. From then on downloadedVideoArray_ is kept current by dropping entries, not by reading
 * storage again. Swipe and editor deletions both go through deleteListedVideos, and a tap outside
 * edit mode hands the whole array to the player.
 */
#include "download/DownloadedVideoViewController.h"

#include "core/db/DownloadedVideoDao.h"
#include "download/DownloadEngine.h"
#include "download/DownVideoTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"
#include "shell/ZRPages.h"

std::shared_ptr<DownloadedVideoViewController> DownloadedVideoViewController::createDownloadedVideoViewWithUnitId(
    const std::string& unitId) {
    auto screen = std::make_shared<DownloadedVideoViewController>();
    screen->unit_id_ = unitId;
    return screen;
}

std::shared_ptr<DownloadedVideoViewController> DownloadedVideoViewController::createDownloadedVideoViewWithoutSubject(
    const std::string& unitId, const std::string& gradeName) {
    // Builds on the plain creation and then switches the query. Both fields must be set before the
    // view loads, because layoutView reads them just then.
    auto screen = createDownloadedVideoViewWithUnitId(unitId);
    screen->withoutSubject_ = true;
    screen->gradeName_ = gradeName;
    return screen;
}

ui::TableView& DownloadedVideoViewController::downloadedVideoTableView() {
    auto& table = *tableView();
    table.setRowHeight(kRowHeight);
    return table;
}

void DownloadedVideoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    downloadedVideoTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    DownloadedListEditor::Options options;
    options.editPage = "DownloadedVideo";
    options.selectAllPage = "DownloadedVideoList";
    options.selectAllEvents = DownloadedListEditor::SelectAllEvents::WhenSelecting;
    options.deleteMessage = kDeleteMessage;
    options.prepareDeletion = [this](const std::vector<ui::IndexPath>& selected) {
        // Collected afresh for each deletion; the returned function keeps its own copy of the ids,
        // so refilling this member later does not affect it.
        video_id_list_.clear();
        for (const auto* video : selectedEntries(selected)) video_id_list_.push_back(video->videoId.value_or(""));
        return std::function<void()>([this, ids = video_id_list_] {
            deleteListedVideos(downloadedVideoTableView(), ids, ui::TableViewRowAnimation::Automatic);
            // Leaves edit mode once the rows are dropped, also when some videos could not be
            // removed and stay listed.
            editor_->cancelEditState();
        });
    };
    startEditor(std::move(options));
}

void DownloadedVideoViewController::layoutView() {
    // Clearing first means that without an engine the list is empty rather than left from before.
    downloadedVideoArray_.clear();
    if (const auto engine = DownloadEngine::installed()) {
        auto& stored = engine->storedVideos();
        // The grade name matters to the query without a subject alone; the other one goes by unit
        // id. A query without an answer becomes an empty list.
        downloadedVideoArray_ =
            (withoutSubject_ ? stored.getDownloadedVideoWithoutSubjectWithUnitid(unit_id_, gradeName_)
                             : stored.getDownloadedVideoWithUnitid(unit_id_))
                .value_or(std::vector<DownVideoModel>{});
    }
    // The edit button appears only if there is something to edit, while the toolbar is laid out in
    // either case. editor_ is set by now, since startEditor creates it before calling this method.
    if (!downloadedVideoArray_.empty()) editor_->makeEditButton();
    editor_->layoutToolbar();
}

void DownloadedVideoViewController::deleteListedVideos(ui::TableView& table, const std::vector<std::string>& videoIds,
                                                       ui::TableViewRowAnimation animation) {
    // The ids that really went decide which rows go. Of the ids a, b and c, if b's removal fails,
    // removed holds a and c and the row of b stays.
    const auto removed = deleteVideos(videoIds);
    // Rows follow storage: a video whose file stays keeps its row.
    dropRows(
        table, [&](const DownVideoModel& video) { return removed.count(video.videoId.value_or("")) > 0; }, animation);
}

std::string DownloadedVideoViewController::getNetType() {
    // Having no network is tested first, then the mobile network; whatever is left is reported as
    // Wifi.
    if (isNoNetWork()) return "无网";
    if (isPlayWith3G()) return "移动网络";
    return "Wifi";
}

void DownloadedVideoViewController::playVideoAction(const std::string& path) {
    UsageEvent::send("PlayDownloaded");
    foundation::log(" ------- url :file://" + path);
}

void DownloadedVideoViewController::movieFinishedCallback(const foundation::Notification&) {
    // Does nothing when no screen is presented, so a notification that comes after the player was
    // closed has no effect.
    if (presentedViewController()) dismissViewControllerAnimated(true);
}

// --- Table ---

ui::TableViewCellPtr DownloadedVideoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<DownVideoTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The arrow and the selection background are set once per new cell and stay with it through
    // reuse; the video's data is filled in below on each call.
    if (!cell) {
        cell = std::make_shared<DownVideoTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        clearSelectionColour(*cell);
    }
    if (static_cast<std::size_t>(indexPath.row) < downloadedVideoArray_.size())
        cell->reloadDataWithEntity(downloadedVideoArray_[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void DownloadedVideoViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                       const ui::IndexPath& indexPath) {
    const auto row = indexPath.row;
    // Guards the element access below against a row that is no longer in the list.
    if (row < 0 || static_cast<std::size_t>(row) >= downloadedVideoArray_.size()) return;
    // The id is copied into a new vector before the call, so it outlives the list entry that
    // dropRows erases.
    deleteListedVideos(table, {downloadedVideoArray_[static_cast<std::size_t>(row)].videoId.value_or("")},
                       ui::TableViewRowAnimation::Fade);
    logSwipeDeletion();
}

void DownloadedVideoViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Runs in edit mode too, where the tap has just changed what is selected.
    editor_->updateDeleteColour();
    if (table.isEditing()) return;
    table.deselectRowAtIndexPath(indexPath, true);
    if (static_cast<std::size_t>(indexPath.row) >= downloadedVideoArray_.size()) return;
    // The event goes out before the player is requested, so it is sent even if no player comes
    // back.
    UsageEvent::send("PlayDownloaded", {{"NetType", getNetType()}});
    const auto& localPlayer = ZRPages::installed().localPlayer;
    // localPlayer may be unset or may return null; then nothing is presented. It gets the full
    // list and the tapped row, so a tap on row 2 of five passes all five videos and the index 2.
    if (auto player = localPlayer ? localPlayer(downloadedVideoArray_, indexPath.row) : nullptr)
        presentViewController(player, true);
}
