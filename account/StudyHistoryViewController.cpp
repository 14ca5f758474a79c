/*
 * Lists watched videos from two sources, the local history and the service, and keeps
 * historyArray_ and the kept cells in step with the table. showData picks the source, and whole
 * lists from either one pass through showList, which swaps the array, drops the kept cells and
 * reloads. A single deletion instead edits array, kept cells and table by the same index. Replies
 * to the load and clear requests share showListReply, so an answer to a deletion also replaces the
 * whole list.
 */
#include "account/StudyHistoryViewController.h"

#include "account/EmptyListText.h"
#include "shell/VideoTableViewCell.h"
#include "core/providers/ClearHistoryProvider.h"
#include "core/providers/GetStudyHistoryProvider.h"
#include "core/providers/UserSyncHistoryProvider.h"
#include "platform/foundation/Result.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRNoNetWorkView.h"
#include "video/LocalStudyHistory.h"

std::shared_ptr<StudyHistoryViewController> StudyHistoryViewController::createStudyHistoryViewController() {
    return std::make_shared<StudyHistoryViewController>();
}

StudyHistoryViewController::StudyHistoryViewController() = default;
StudyHistoryViewController::~StudyHistoryViewController() = default;

void StudyHistoryViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("StudyRecord");
    setTitle("学习记录");
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    video_id_list_.clear();
    keptRows().clear();
    // The placeholder stays until its retry calls showData; showList then removes it.
    if (showsNoNetWork()) return;
    showData();
}

void StudyHistoryViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

std::vector<VideoEntity> StudyHistoryViewController::getEntityArray() const { return LocalStudyHistory::entities(); }

void StudyHistoryViewController::showData() {
    // This branch is the signed-out case, whatever the name suggests: the local entries are the
    // whole list and no request is made.
    if (UserSession::islogin()) return showList(getEntityArray());
    auto local = getEntityArray();
    if (local.empty()) return requestData();
    // Local entries appear before the upload starts, so the user has rows to look at while the
    // sync is under way; that is also why the sync shows no progress overlay.
    showList(std::move(local));
    requestSyncHistroyData();
}

void StudyHistoryViewController::showList(std::vector<VideoEntity> list) {
    historyArray_ = std::move(list);
    // Kept cells belong to the old rows and must go before the reload, or the new list would be
    // drawn with cells of other videos.
    keptRows().clear();
    ZRNoNetWorkView::hideNoNetWorkView(view(), true);
    tableView()->reloadData();
    noDataActionWithArray(historyArray_);
}

void StudyHistoryViewController::noDataActionWithArray(const std::vector<VideoEntity>& list) {
    EmptyListText::update(view(), list.empty(), kEmptyText);
}

void StudyHistoryViewController::requestSyncHistroyData() {
    // With no ids to upload, the rows already on screen stay as they are.
    if (!LocalStudyHistory::hasStoredVideoIds()) return;
    auto provider = std::make_shared<UserSyncHistoryProvider>();
    syncHistroyProvider_ = provider;
    provider->video_ids = LocalStudyHistory::videoIds();
    provider->requestUserUserSyncHistoryHandler(
        completionFor(this,
                      // The service holds the history now: the local one goes, also when the list was left. An
                      // empty answer keeps it for the next load.
                      screencompletion::keep([](const std::optional<std::vector<VideoEntity>>& list) {
                          if (list && !list->empty()) LocalStudyHistory::clear();
                      }),
                      [](const auto& self, std::optional<std::vector<VideoEntity>> list) {
                          if (list && !list->empty()) self->showList(std::move(*list));
                      }));
}

void StudyHistoryViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<GetStudyHistoryProvider>();
    historyProvider_ = provider;
    provider->requestUserGetStudyHistoryHandler(completionFor(this, showListReply));
}

void StudyHistoryViewController::showListReply(const std::shared_ptr<StudyHistoryViewController>& self,
                                               std::optional<std::vector<VideoEntity>> list) {
    // An absent list becomes an empty one, so the old rows disappear and the empty text shows.
    self->showList(list ? std::move(*list) : std::vector<VideoEntity>{});
}

void StudyHistoryViewController::requestClearHistory() {
    showProgressHUD();
    auto provider = std::make_shared<ClearHistoryProvider>();
    clearHistoryProvider_ = provider;
    // Carries just the id of the row deleted last, since commitEditingStyle overwrites the list at
    // each deletion.
    provider->video_id_list = video_id_list_;
    provider->requestClearHistoryHandler(completionFor(this, showListReply));
}

void StudyHistoryViewController::noNetWorkClickRetryAction() { showData(); }

// --- Rows ---

void StudyHistoryViewController::setUpRow(VideoTableViewCell& cell) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void StudyHistoryViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Guards against a tap on a row the array no longer has; a negative row turns into a huge
    // unsigned value and is rejected too.
    if (row >= historyArray_.size()) return;
    KeptVideoRows::openVideoPage(*this, historyArray_[row], "StudyHistoryView");
}

void StudyHistoryViewController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                    const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (style != ui::TableViewCellEditingStyle::Delete || row >= historyArray_.size()) return;
    UsageEvent::send("DeleteStudyRecord");
    // Copied out before the erase below, which destroys the entity it comes from.
    const auto videoId = historyArray_[row].video_id.value_or("");
    video_id_list_ = {videoId};
    entityIndex_ = indexPath.row;
    // The array shrinks before the table is told, because the table checks its new row count
    // against the data when rows are deleted. Deleting row 1 of 3 must leave 2 entries by then.
    historyArray_.erase(historyArray_.begin() + static_cast<std::ptrdiff_t>(row));
    // Same test as in showData: when it holds the entry leaves the local history at once,
    // otherwise the service is asked and its reply reloads the list.
    if (UserSession::islogin())
        LocalStudyHistory::remove(videoId);
    else
        requestClearHistory();
    // Removes the kept cell at the same index, so the cells of later rows still match their videos
    // after these move up by one.
    keptRows().eraseRows({row});
    tableView.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
    // Deleting rows does not pass through showList, so the empty text has to be brought up here
    // once the last row is gone.
    if (historyArray_.empty()) noDataActionWithArray(historyArray_);
}
