/*
 * Shows the download queue as a table and passes taps and swipes on to the installed engine. rows_
 * is the list the table reads: it is taken from the engine when the view loads, when it appears
 * and on each queue-changed notification. Progress notifications take a shorter path and redraw
 * the size in one visible cell. Starting and pausing are left to the engine, while a swipe also
 * takes the row out of rows_ itself.
 */
#include "download/DownloadingViewController.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "download/DownloadingTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "shell/UsageEvent.h"

std::shared_ptr<DownloadingViewController> DownloadingViewController::createDownloadingView() {
    return std::make_shared<DownloadingViewController>();
}

DownloadingViewController::DownloadingViewController() = default;

DownloadingViewController::~DownloadingViewController() = default;

namespace {

// The installed engine's queue; none without an engine.
DownloadQueue queueNow() {
    const auto engine = DownloadEngine::installed();
    return engine ? engine->queue() : DownloadQueue();
}

}  // namespace

ui::TableView& DownloadingViewController::downloadingTableView() {
    auto& table = *tableView();
    if (table.rowHeight() != DownloadingTableViewCell::kRowHeight)
        table.setRowHeight(DownloadingTableViewCell::kRowHeight);
    return table;
}

void DownloadingViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle(kTitle);
    downloadingTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    rows_ = queueNow();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Both observers are registered before beginWaitingDownload below, so a queue change or
    // progress it posts at once already reaches this screen.
    changeObserver_ =
        center.addObserver(DownloadQueueChangedKey, [this](const foundation::Notification&) { takeQueueChanges(); });
    progressObserver_ = center.addObserver(DownloadProgressKey, [this](const foundation::Notification& n) {
        // A notification without user info carries no progress and is dropped; an absent key falls
        // back to its default, an empty id or 0.
        if (!n.userInfo) return;
        transferProgressed(n.userInfo->value("videoId", ""), n.userInfo->value("bytes", std::int64_t{0}),
                           n.userInfo->value("length", std::int64_t{0}));
    });
    if (const auto engine = DownloadEngine::installed()) engine->beginWaitingDownload();
}

void DownloadingViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    takeQueueChanges();
}

void DownloadingViewController::takeQueueChanges() {
    // rows_ is replaced before the reload because the table's row count and cells are read from
    // it.
    rows_ = queueNow();
    if (tableView()) tableView()->reloadData();
}

bool DownloadingViewController::holdsRow(std::int64_t row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
}

std::string DownloadingViewController::videoIdOfRow(std::int64_t row) const {
    return holdsRow(row) ? rows_[static_cast<std::size_t>(row)].videoId.value_or("") : std::string();
}

std::shared_ptr<DownloadingTableViewCell> DownloadingViewController::getCurrentCellWithSection_cellWithRow(
    std::int64_t section, std::int64_t row) {
    if (!tableView()) return nullptr;
    return std::dynamic_pointer_cast<DownloadingTableViewCell>(
        tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
}

void DownloadingViewController::showRow(DownloadingTableViewCell& cell, std::int64_t row) {
    // Works on a copy, so the engine's live byte count can replace the stored one for display
    // without touching rows_. The row must lie inside rows_.
    DownVideoModel record = rows_[static_cast<std::size_t>(row)];
    const std::string videoId = record.videoId.value_or("");
    const auto engine = DownloadEngine::installed();
    const auto progress = engine ? engine->progressOf(videoId) : std::nullopt;
    if (progress) record.downloadSize = static_cast<float>(progress->bytes);
    // The total length comes from the live progress if there is one, else from the engine's
    // lengthOf, and is 0 when no engine is installed.
    cell.reloadDataWithVideoModel(record, progress ? progress->length : engine ? engine->lengthOf(videoId) : 0);
    // hasDownLoaded outranks the record's state, and the early return keeps a finished row from
    // showing a pause reason.
    if (record.hasDownLoaded) {
        cell.showState(DownloadState::Finished);
        return;
    }
    cell.showState(record.state());
    if (engine && record.state() == DownloadState::Paused) cell.showReason(engine->reasonOf(videoId));
}

// --- Table ---

std::int64_t DownloadingViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(rows_.size());
}

ui::TableViewCellPtr DownloadingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<DownloadingTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<DownloadingTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    showRow(*cell, indexPath.row);
    return cell;
}

void DownloadingViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const std::int64_t row = indexPath.row;
    if (!holdsRow(row)) return;
    // A copy, because rows_ is replaced whenever the queue changes, which the engine calls below
    // may cause.
    const DownVideoModel record = rows_[static_cast<std::size_t>(row)];
    // Tested before anything about the record, so without a network a tap on a running or finished
    // row ends in the message too.
    if (isNoNetWork()) {
        userInteractionSolution(kNoNetwork);
        return;
    }
    const auto engine = DownloadEngine::installed();
    if (record.hasDownLoaded || !engine) return;
    const std::string videoId = record.videoId.value_or("");
    if (engine->runs(videoId)) {
        UsageEvent::send("PauseDownloading");
        engine->pauseVideo(videoId);
        return;
    }
    // Only a paused row sends the start event; a row in another state is started without it.
    if (record.state() == DownloadState::Paused) UsageEvent::send("StartDownloading");
    engine->startVideo(videoId);
}

bool DownloadingViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle DownloadingViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

void DownloadingViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& indexPath) {
    UsageEvent::send("DeleteDownloading");
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const std::int64_t row = indexPath.row;
    if (!holdsRow(row)) return;
    // The id is read before removeAt, after which the same index means the next record. rows_ must
    // already be shorter when the table is told, and the engine comes last, so a queue change it
    // posts finds the row gone.
    const std::string videoId = videoIdOfRow(row);
    rows_.removeAt(row);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    if (const auto engine = DownloadEngine::installed()) engine->removeVideo(videoId);
}

// --- Progress ---

void DownloadingViewController::transferProgressed(const std::string& videoId, std::int64_t bytes,
                                                   std::int64_t length) {
    const std::int64_t row = rows_.indexOf(videoId);
    if (row >= 0) {
        if (auto cell = getCurrentCellWithSection_cellWithRow(0, row)) {
            cell->showDownloadSize(static_cast<double>(bytes), DownloadingTableViewCell::totalMegabytes(
                                                                   rows_[static_cast<std::size_t>(row)], length));
        }
    }
    char line[96];
    // Logged for a video without a row too. The line needs at most 55 characters, 35 of text and
    // 20 for the number, so the buffer of 96 holds it.
    std::snprintf(line, sizeof line, "Operation%i: totalBytesReadForFile: %lld", 1, static_cast<long long>(bytes));
    foundation::log(line);
}
