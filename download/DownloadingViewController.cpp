#include "download/DownloadingViewController.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "core/db/DownloadedVideoDao.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadUrlModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "download/DownloadingTableViewCell.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/DownloadOperation.h"
#include "platform/ui/TableView.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"

namespace {

ZRDownloadView& downloadState() { return ZRDownloadView::sharedInstance(); }

bool hasAddress(const DownVideoModel& model) { return model.videoUrl && !model.videoUrl->empty(); }

ui::IndexPath rowPath(std::int64_t row) { return ui::IndexPath::forRow(row, 0); }

}  // namespace

std::shared_ptr<DownloadingViewController> DownloadingViewController::createDownloadingView() {
    return std::make_shared<DownloadingViewController>();
}

DownloadingViewController::DownloadingViewController() = default;

DownloadingViewController::~DownloadingViewController() = default;

const std::vector<std::shared_ptr<net::DownloadOperation>>& DownloadingViewController::downOperateionArray() {
    return downloadState().downOperateionArray();
}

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
    downloadedVideoDao();
    rows_ = downloadState().queue();
    crateNewDownOperateionWithModelList(rows_);
    if (downOperateionArray().empty() && !rows_.empty()) {
        downloadingRequestDownloadUrlWithModel_WithIndex(recordAt(0), 0);
    }
    backgroundObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        AppDidEnterBackgroundKey, [this](const foundation::Notification&) { takeStoppedTransfers(); });
}

void DownloadingViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    takeQueueChanges();
}

void DownloadingViewController::takeQueueChanges() {
    const DownloadQueue& queue = downloadState().queue();
    bool changed = false;
    for (auto row = static_cast<std::int64_t>(rows_.size()) - 1; row >= 0; --row) {
        if (queue.contains(videoIdOfRow(row))) continue;
        rows_.removeAt(row);
        changed = true;
    }
    for (const DownVideoModel& record : queue) {
        if (rowOfVideo(record.videoId.value_or("")) >= 0) continue;
        rows_.add(DownloadQueue::whole(record));
        changed = true;
    }
    if (changed && tableView()) tableView()->reloadData();
}

void DownloadingViewController::showRowSize(std::int64_t row, DownVideoModel& model, double bytes) {
    model.downloadSize = static_cast<float>(bytes);
    upDateDownVideoModelArrayWithModle_Index(model, row);
    if (auto cell = getCurrentCellWithSection_cellWithRow(0, row)) {
        const Transfer transfer = transferOfRow(row);
        cell->showDownloadSize(
            bytes, DownloadingTableViewCell::totalMegabytes(model, transfer ? transfer->totalContentLength() : 0));
    }
}

void DownloadingViewController::takeStoppedTransfers() {
    const DownloadQueue& stored = downloadState().queue();
    for (std::int64_t row = 0; holdsRow(row); ++row) {
        DownVideoModel record = recordAt(row);
        const auto kept = stored.find(videoIdOfRow(row));
        if (!kept) continue;
        if (kept->state() == DownloadState::Paused && record.state() != DownloadState::Paused)
            setRowState(row, record, DownloadState::Paused);
        if (kept->downloadSize != record.downloadSize) showRowSize(row, record, kept->downloadSize);
    }
}

void DownloadingViewController::crateNewDownOperateionWithModelList(const DownloadQueue& list) {
    const ZRDownloadView::OneFolderCheck oneCheck;
    bool first = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        DownVideoModel record = list[i];
        if (!hasAddress(record)) continue;
        const bool makes = first || record.state() == DownloadState::Paused;
        if (!first && record.state() == DownloadState::Downloading) {
            record.setState(DownloadState::Waiting);  // one download at a time: the copy only
            upDateDownVideoModelArrayWithModle_Index(record, static_cast<std::int64_t>(i));
        }
        first = false;
        if (!makes) continue;
        const Transfer existing = downloadState().transferForVideoId(record.videoId.value_or(""));
        if (existing && !existing->isFinished()) continue;  // the engine's running head keeps its transfer
        createnNewDownloadWithDownVideoModel(record);
    }
}

std::int64_t DownloadingViewController::rowOfVideo(const std::string& videoId) const { return rows_.indexOf(videoId); }

bool DownloadingViewController::holdsRow(std::int64_t row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
}

DownVideoModel DownloadingViewController::recordAt(std::int64_t row) const {
    return rows_[static_cast<std::size_t>(row)];
}

std::string DownloadingViewController::videoIdOfRow(std::int64_t row) const {
    return holdsRow(row) ? rows_[static_cast<std::size_t>(row)].videoId.value_or("") : std::string();
}

DownloadingViewController::Transfer DownloadingViewController::transferOfRow(std::int64_t row) const {
    const std::string videoId = videoIdOfRow(row);
    return videoId.empty() ? nullptr : downloadState().transferForVideoId(videoId);
}

void DownloadingViewController::upDateDownVideoModelArrayWithModle_Index(const DownVideoModel& model,
                                                                         std::int64_t row) {
    rows_.replaceAt(row, DownloadQueue::whole(model));
}

void DownloadingViewController::setRowState(std::int64_t row, DownVideoModel& model, DownloadState newState) {
    model.setState(newState);
    upDateDownVideoModelArrayWithModle_Index(model, row);
    if (auto cell = getCurrentCellWithSection_cellWithRow(0, row)) {
        cell->showState(newState);
        cell->showRefused(showsRefused(model));
    }
}

bool DownloadingViewController::showsRefused(const DownVideoModel& model) {
    return !model.hasDownLoaded && model.state() == DownloadState::Paused &&
           downloadState().isRefused(model.videoId.value_or(""));
}

std::shared_ptr<DownloadingTableViewCell> DownloadingViewController::getCurrentCellWithSection_cellWithRow(
    std::int64_t section, std::int64_t row) {
    if (!tableView()) return nullptr;
    return std::dynamic_pointer_cast<DownloadingTableViewCell>(
        tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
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
    const DownVideoModel record = recordAt(indexPath.row);
    const Transfer transfer = transferOfRow(indexPath.row);
    cell->reloadDataWithVideoModel(record, transfer ? transfer->totalContentLength() : 0);
    if (record.hasDownLoaded) {
        cell->showState(DownloadState::Finished);
        return cell;
    }
    cell->showState(record.state());
    cell->showRefused(showsRefused(record));
    if (record.state() == DownloadState::Downloading) beginDownWithIndexRow_VideoEntity(indexPath.row, record);
    return cell;
}

void DownloadingViewController::beginDownWithIndexRow_VideoEntity(std::int64_t, const DownVideoModel& model) {
    const std::string videoId = model.videoId.value_or("");
    const Transfer transfer = videoId.empty() ? nullptr : downloadState().transferForVideoId(videoId);
    if (!transfer) return;
    auto self = std::static_pointer_cast<DownloadingViewController>(shared_from_this());
    transfer->setCompletion([self, model](net::DownloadOperation& op) { self->transferEnded(model, op, nullptr); },
                            [self, model](net::DownloadOperation& op, const foundation::Error& error) {
                                self->transferEnded(model, op, &error);
                            });
    if (model.hasDownLoaded) return;
    transfer->setProgress(
        [self, videoId](net::DownloadOperation&, std::int64_t, std::int64_t, std::int64_t, std::int64_t bytesForFile,
                        std::int64_t fileLength) { self->transferProgressed(videoId, bytesForFile, fileLength); });
    transfer->start();
}

void DownloadingViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const std::int64_t row = indexPath.row;
    if (!holdsRow(row)) return;
    DownVideoModel record = recordAt(row);
    if (isNoNetWork()) {
        userInteractionSolution(kNoNetwork);
        return;
    }
    if (record.hasDownLoaded) return;
    downloadState().clearRefused(record.videoId.value_or(""));  // a tap ends the shown reason

    const Transfer transfer = transferOfRow(row);
    if (!transfer) {
        if (record.state() != DownloadState::Downloading) setRowState(row, record, DownloadState::Downloading);
        downloadingRequestDownloadUrlWithModel_WithIndex(record, row);
    } else if (transfer->isPaused()) {
        beginDownWithIndexRow_VideoEntity(row, record);  // its reports come to this screen
        transfer->resume();
        // The stored queue follows, as it does a pause: it tells what runs after a restart.
        if (record.state() != DownloadState::Downloading) {
            setRowState(row, record, DownloadState::Downloading);
            saveDownloadingWithVideoModel_Index(record, row);
        }
    } else if (transfer->isExecuting()) {
        UsageEvent::send("PauseDownloading");
        transfer->pause();
        if (record.state() != DownloadState::Paused) {
            setRowState(row, record, DownloadState::Paused);
            saveDownloadingWithVideoModel_Index(record, row);
        }
        const std::int64_t next = row + 1;
        if (holdsRow(next)) {
            DownVideoModel waiting = recordAt(next);
            if (waiting.state() == DownloadState::Waiting) {
                setRowState(next, waiting, DownloadState::Downloading);
                saveDownloadingWithVideoModel_Index(waiting, next);
                downloadingRequestDownloadUrlWithModel_WithIndex(waiting, next);
            }
        }
    } else if (transfer->isReady()) {
        UsageEvent::send("StartDownloading");
        if (record.state() != DownloadState::Downloading) setRowState(row, record, DownloadState::Downloading);
        downloadingRequestDownloadUrlWithModel_WithIndex(record, row);
    } else {  // finished
        rows_.removeAt(row);
        downloadState().forgetTransfer(record.videoId.value_or(""));
        table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
    }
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
    const std::string videoId = videoIdOfRow(row);
    rows_.removeAt(row);
    const auto engine = DownloadEngine::installed();
    const bool wasDownloading = engine && engine->removeVideo(videoId);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    // As after a pause: the next waiting row takes the deleted one's turn.
    if (!wasDownloading || downloadState().anyExecuting()) return;
    for (std::int64_t next = row; holdsRow(next); ++next) {
        DownVideoModel waiting = recordAt(next);
        if (waiting.state() != DownloadState::Waiting) continue;
        setRowState(next, waiting, DownloadState::Downloading);
        saveDownloadingWithVideoModel_Index(waiting, next);
        downloadingRequestDownloadUrlWithModel_WithIndex(waiting, next);
        return;
    }
}

// --- Addresses and starts ---

void DownloadingViewController::downloadingRequestDownloadUrlWithModel_WithIndex(const DownVideoModel& model,
                                                                                 std::int64_t row) {
    const std::string videoId = model.videoId.value_or("");
    if (!hasAddress(model)) {
        const auto engine = DownloadEngine::installed();
        if (!engine) return;
        downloadingDownloadUrlProvider_ = engine->requestAddress(
            *this, videoId,
            [videoId](ZRBaseViewController& held, DownloadUrlModel reply) {
                auto& self = static_cast<DownloadingViewController&>(held);
                // The address is this video's, wherever its row stands now.
                const std::int64_t now = self.rowOfVideo(videoId);
                if (now < 0) return;
                self.downloadingDownloadUrlModel_ = std::make_shared<DownloadUrlModel>(std::move(reply));
                self.beginRowWithAddress(now, *self.downloadingDownloadUrlModel_);
            },
            [videoId](ZRBaseViewController& held, const DownVideoModel& paused) {
                auto& self = static_cast<DownloadingViewController&>(held);
                const std::int64_t now = self.rowOfVideo(videoId);
                if (now < 0) return;
                DownVideoModel record = self.recordAt(now);
                self.setRowState(now, record, paused.state());
            });
        return;
    }
    if (model.state() != DownloadState::Downloading) return;
    // The stored address alone: an earlier reply's catalogue is another video's.
    downloadingDownloadUrlModel_ = std::make_shared<DownloadUrlModel>();
    downloadingDownloadUrlModel_->download_url = model.videoUrl;
    beginRowWithAddress(row, *downloadingDownloadUrlModel_);
}

void DownloadingViewController::downloadingBeginDownloadActionWithIndex(std::int64_t row) {
    beginRowWithAddress(row, downloadingDownloadUrlModel_ ? *downloadingDownloadUrlModel_ : DownloadUrlModel{});
}

void DownloadingViewController::beginRowWithAddress(std::int64_t row, const DownloadUrlModel& address) {
    const auto engine = DownloadEngine::installed();
    if (!engine || !holdsRow(row)) return;
    const auto record = engine->takeAddress(videoIdOfRow(row), address, DownloadState::Downloading);
    if (!record) return;
    upDateDownVideoModelArrayWithModle_Index(*record, row);
    createnNewDownloadWithDownVideoModel(*record);
    if (tableView()) tableView()->reloadRowsAtIndexPaths({rowPath(row)}, ui::TableViewRowAnimation::None);
}

// --- Transfer reports ---

void DownloadingViewController::transferEnded(const DownVideoModel& bound, net::DownloadOperation& transfer,
                                              const foundation::Error* error) {
    if (error) foundation::log("Error: " + error->message);
    // The row where the video stands; after a success, the row that moves up into its place.
    const std::int64_t row = rowOfVideo(bound.videoId.value_or(""));
    DownloadEngine::TransferEndHooks hooks;
    hooks.titled = true;
    hooks.shown = [this, row, failed = error != nullptr](const DownloadEngine::TransferEnd& end) {
        if (row < 0) return;
        if (end.outcome == DownloadEngine::TransferEnd::Outcome::Recorded) {
            rows_.removeAt(row);
            if (tableView()) tableView()->deleteRowsAtIndexPaths({rowPath(row)}, ui::TableViewRowAnimation::Fade);
            return;
        }
        DownVideoModel record = end.record;
        setRowState(row, record, DownloadState::Paused);
        if (failed) showRowSize(row, record, record.downloadSize);
    };
    // The row that moved up goes next when it waits, whatever else downloads. With no row there
    // (the finished row was the last of this screen's, or had none), the first waiting video of
    // the queue goes while nothing downloads: one queued since the screen opened.
    hooks.next = [this, row]() -> std::optional<DownVideoModel> {
        if (row >= 0 && holdsRow(row)) {
            if (recordAt(row).state() != DownloadState::Waiting) return std::nullopt;
            return recordAt(row);
        }
        if (downloadState().anyExecuting()) return std::nullopt;
        return downloadState().queue().firstIn(DownloadState::Waiting);
    };
    hooks.startNext = [this](const DownVideoModel& next) {
        const std::int64_t at = rowOfVideo(next.videoId.value_or(""));
        if (at < 0) return baseRequestDownloadUrlWithDownloadVideoModel(next);
        DownVideoModel record = recordAt(at);
        setRowState(at, record, DownloadState::Downloading);
        downloadingRequestDownloadUrlWithModel_WithIndex(record, at);
    };
    if (const auto engine = DownloadEngine::installed()) engine->transferEnded(this, bound, transfer, error, hooks);
}

void DownloadingViewController::transferProgressed(const std::string& videoId, std::int64_t bytesForFile,
                                                   std::int64_t fileLength) {
    const std::int64_t row = rowOfVideo(videoId);
    if (row >= 0) {
        DownVideoModel record = recordAt(row);
        record.downloadSize = static_cast<float>(bytesForFile);
        upDateDownVideoModelArrayWithModle_Index(record, row);
        if (auto cell = getCurrentCellWithSection_cellWithRow(0, row)) {
            cell->showDownloadSize(static_cast<double>(bytesForFile),
                                   DownloadingTableViewCell::totalMegabytes(record, fileLength));
        }
    }
    char line[96];
    std::snprintf(line, sizeof line, "Operation%i: totalBytesReadForFile: %lld", 1,
                  static_cast<long long>(bytesForFile));
    foundation::log(line);
}
