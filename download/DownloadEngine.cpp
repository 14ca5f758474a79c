#include "download/DownloadEngine.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"

namespace fs = std::filesystem;

namespace {

using Transfer = ZRDownloadView::Transfer;
using ScreenPtr = std::shared_ptr<ZRBaseViewController>;

ZRDownloadView& state() { return ZRDownloadView::sharedInstance(); }

std::ptrdiff_t indexOfTransfer(const Transfer& transfer) {
    const auto& list = state().downOperateionArray;
    const auto it = std::find(list.begin(), list.end(), transfer);
    return it == list.end() ? -1 : it - list.begin();
}

bool anyExecuting(const std::string& exceptVideoId = {}) {
    auto& s = state();
    for (const auto& transfer : s.downOperateionArray) {
        if (transfer->isExecuting() && (exceptVideoId.empty() || s.videoIdOfTransfer(transfer) != exceptVideoId)) {
            return true;
        }
    }
    return false;
}

std::int64_t bytesHeld(const net::DownloadOperation& transfer) {
    std::error_code ec;
    const auto size = fs::file_size(transfer.temporaryPath(), ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

ScreenPtr hold(ZRBaseViewController& screen) {
    return std::static_pointer_cast<ZRBaseViewController>(screen.weak_from_this().lock());
}

bool namesFile(const DownVideoModel& model, const char* refusedBy) {
    if (DownloadFiles::videoFilePath(model.videoId)) return true;
    foundation::log(std::string(refusedBy) + ": no file can be named after the video id \"" +
                    model.videoId.value_or("") + "\"");
    return false;
}

// Replaces the stored entry with the record's id (the one at `index` when it has that id).
void putRecord(const DownVideoModel& model, std::int64_t index) {
    auto& queue = state().queue();
    queue = DownloadQueue::load();
    if (queue.update(DownloadQueue::whole(model), index)) queue.save();
}

// A fresh transfer for the video in place of its old one (else at `index`), the record paused.
void pauseWithFreshTransfer(DownVideoModel record, std::int64_t index) {
    auto& s = state();
    const Transfer fresh = s.transferForVideoModel(record);
    if (!fresh) return;
    auto& list = s.downOperateionArray;
    if (std::find(list.begin(), list.end(), fresh) == list.end() && index >= 0 &&
        static_cast<std::size_t>(index) <= list.size()) {
        list.insert(list.begin() + index, fresh);
    }
    record.setState(DownloadState::Paused);
    putRecord(record, index);
}

void addressStep(ZRBaseViewController& screen, const DownVideoModel& model);

// After a success: the first waiting video, while nothing executes.
void beginNextWaiting(ZRBaseViewController& screen) {
    if (anyExecuting()) return;
    if (const auto waiting = DownloadQueue::load().firstIn(DownloadState::Waiting)) addressStep(screen, *waiting);
}

void transferSucceeded(const ScreenPtr& screen, const std::string& videoId, net::DownloadOperation& transfer) {
    foundation::log("Successfully downloaded file to " + transfer.targetPath().string());
    auto& s = state();
    const Transfer own = s.transferForVideoId(videoId);
    if (own.get() != &transfer) return;
    DownloadQueue queue = DownloadQueue::load();
    auto record = queue.find(videoId);
    if (!record) return;
    record->downloadSize = static_cast<float>(transfer.totalContentLength());

    DownloadedVideoDao fallback;
    DownloadedVideoDao& dao = screen ? screen->downloadedVideoDao() : fallback;
    if (!dao.insertDataForDownloadedTable(*record) && !dao.hasDownloadedVideoWithVideoId(videoId)) {
        // The database failed: the video waits, paused, for another try.
        foundation::log("cannot record the downloaded video " + videoId);
        pauseWithFreshTransfer(*record, indexOfTransfer(own));
        return;
    }
    queue.remove(videoId);
    s.queue() = queue;
    s.saveDownloadingVideoModel();
    s.forgetTransfer(videoId);
    if (screen) beginNextWaiting(*screen);
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
}

// The failure path: the video paused in place with a fresh transfer and the bytes it holds.
void transferFailed(const std::string& videoId, net::DownloadOperation& transfer) {
    auto& s = state();
    const Transfer own = s.transferForVideoId(videoId);
    if (own.get() != &transfer) return;
    auto record = DownloadQueue::load().find(videoId);
    if (!record) return;
    record->downloadSize = static_cast<float>(bytesHeld(transfer));
    transfer.pause();
    const std::ptrdiff_t index = indexOfTransfer(own);
    if (index < 0) return;
    pauseWithFreshTransfer(*record, index);
}

void arm(ZRBaseViewController& screen, const std::string& videoId, const Transfer& transfer) {
    const ScreenPtr held = hold(screen);
    transfer->setCompletion(
        [held, videoId](net::DownloadOperation& op) { transferSucceeded(held, videoId, op); },
        [videoId](net::DownloadOperation& op, const foundation::Error&) { transferFailed(videoId, op); });
}

void begin(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "download")) return;
    const Transfer transfer = state().downLoadVideoWithVideoModel(model);
    if (!transfer) return;
    arm(screen, *model.videoId, transfer);
    transfer->start();
}

void headStep(ZRBaseViewController& screen) {
    auto& queue = state().queue();
    queue = DownloadQueue::load();
    if (queue.empty()) return;
    if (!screen.videoId || !screen.baseDownloadUrlModel) return;
    auto record = queue.find(*screen.videoId);
    if (!record) return;  // the video left the queue while its address was fetched
    record->videoUrl = screen.baseDownloadUrlModel->download_url;
    record->setState(anyExecuting(*screen.videoId) ? DownloadState::Waiting : DownloadState::Downloading);
    queue.update(*record);
    queue.save();
    if (record->state() == DownloadState::Downloading) {
        foundation::log("自动下载");
        begin(screen, *record);
    }
}

void addressStep(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "download address")) return;
    const std::string videoId = *model.videoId;
    if (model.videoUrl && !model.videoUrl->empty() && model.state() == DownloadState::Downloading) {
        if (!screen.baseDownloadUrlModel) screen.baseDownloadUrlModel = std::make_shared<DownloadUrlModel>();
        screen.baseDownloadUrlModel->download_url = model.videoUrl;
        screen.videoId = videoId;
        return headStep(screen);
    }
    const ScreenPtr held = hold(screen);
    if (!held) return;
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    provider->video_id = videoId;
    provider->current_url = "";
    screen.baseDownloadUrlProvider = provider;
    // The screen holds the provider and the provider keeps its handler: the handler lets go of
    // the screen once it has run, or neither would ever be freed.
    auto keep = std::make_shared<ScreenPtr>(held);
    provider->requestGetDownloadUrlHandler(
        [keep, videoId](std::optional<DownloadUrlModel> result, foundation::OptionalError error) {
            const ScreenPtr held = std::exchange(*keep, nullptr);
            if (!held) return;
            if (error || !result) {
                if (error) held->defaultFailedSolution(*error);
                return;
            }
            held->baseDownloadUrlModel = std::make_shared<DownloadUrlModel>(std::move(*result));
            held->videoId = videoId;
            headStep(*held);
        });
}

}  // namespace

void DownloadEngine::beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) {
    begin(screen, model);
}

void DownloadEngine::autoDownloadAction(ZRBaseViewController& screen) {
    auto& s = state();
    s.queue() = DownloadQueue::load();
    if (s.queue().empty()) return;
    const std::string head = s.queue()[0].videoId.value_or("");
    const Transfer transfer = s.transferForVideoId(head);
    if (!transfer || indexOfTransfer(transfer) < 0) return;
    arm(screen, head, transfer);
    transfer->start();
}

void DownloadEngine::createnNewDownloadWithDownVideoModel(ZRBaseViewController&, const DownVideoModel& model) {
    if (namesFile(model, "download")) state().createNewDownloadWithVideoModel(model);
}

void DownloadEngine::beginNextDownloadWithDownVideoModel(ZRBaseViewController&, const DownVideoModel& model) {
    if (namesFile(model, "download")) state().downLoadNextVideoWithVideoModel(model);
}

void DownloadEngine::saveDownloadFinishVideoModel(ZRBaseViewController&) { state().saveDownloadFinishVideoModel(); }

void DownloadEngine::saveDownloadingVideoModel(ZRBaseViewController&) { state().saveDownloadingVideoModel(); }

void DownloadEngine::saveDownloadingWithVideoModel_Index(ZRBaseViewController&, const DownVideoModel& model,
                                                         std::int64_t index) {
    putRecord(model, index);
}

void DownloadEngine::newCreateDownRequestOperation_IndexRow(ZRBaseViewController&, const DownVideoModel& model,
                                                            std::int64_t indexRow) {
    if (!namesFile(model, "download")) return;
    auto& s = state();
    const Transfer old = s.transferForVideoId(*model.videoId);
    if (old && old->isExecuting()) old->cancel();  // a fresh transfer replaces it
    pauseWithFreshTransfer(model, indexRow);
}

void DownloadEngine::baseRequestDownloadUrlWithDownloadVideoModel(ZRBaseViewController& screen,
                                                                  const DownVideoModel& model) {
    addressStep(screen, model);
}

void DownloadEngine::baseBeginDownloadAction(ZRBaseViewController& screen) { headStep(screen); }

bool DownloadEngine::enqueueDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "cache")) return false;
    const std::string videoId = *model.videoId;
    DownloadQueue stored = DownloadQueue::load();
    if (stored.contains(videoId) || hasDownloadedVideoWithVideoId(screen, videoId)) {
        foundation::log("cache: the video " + videoId + " is already queued or stored");
        return false;
    }
    auto& queue = state().queue();
    queue = std::move(stored);
    const bool wasEmpty = queue.empty();
    DownVideoModel record = model;
    record.setState(wasEmpty ? DownloadState::Downloading : DownloadState::Waiting);
    record.hasDownLoaded = false;
    queue.add(DownloadQueue::whole(record));
    queue.save();
    if (wasEmpty) begin(screen, record);
    return true;
}

bool DownloadEngine::readyDownloadVideoModelWithVideoListModel(ZRBaseViewController& screen,
                                                               const VideoListModel& video) {
    DownVideoModel record;
    record.videoId = video.video_id;
    record.videoTitle = video.video_title;
    record.videoImage = "nil";
    record.videoSize = DownloadUrlModel::sizeText(static_cast<float>(video.video_size));
    record.subject_id = video.subject_id;
    record.subject_name = video.subject_name;
    record.grade_name = video.grade_name;
    record.unit_id = video.unit_id;
    record.unit_name = video.unit_name;
    record.orderby = video.orderby;
    record.hasDownLoaded = false;
    record.setState(DownloadState::Waiting);
    if (!namesFile(record, "cache")) return false;
    DownloadQueue stored = DownloadQueue::load();
    if (stored.contains(*record.videoId) || hasDownloadedVideoWithVideoId(screen, *record.videoId)) return false;
    auto& queue = state().queue();
    queue = std::move(stored);
    queue.add(record);
    queue.save();
    return true;
}

void DownloadEngine::beginWaitingDownload(ZRBaseViewController& screen) {
    const DownloadQueue queue = DownloadQueue::load();
    if (queue.empty()) return;
    if (state().downOperateionArray.empty()) return addressStep(screen, queue[0]);
    if (anyExecuting()) return;
    if (const auto waiting = queue.firstIn(DownloadState::Waiting)) addressStep(screen, *waiting);
}

bool DownloadEngine::hasDownloadedVideoWithVideoId(ZRBaseViewController& screen, const std::string& videoId) {
    if (screen.downloadedVideoDao().hasDownloadedVideoWithVideoId(videoId)) return true;
    return ZRDownloadView::indexOfId(ZRDownloadView::storedFinishedList(), videoId) >= 0;
}

bool DownloadEngine::hasDownloadingVideoWithVideoId(const std::string& videoId) {
    return DownloadQueue::load().contains(videoId);
}

void DownloadEngine::dropQueue() {
    auto& s = state();
    s.queue().clear();
    s.saveDownloadingVideoModel();
    for (const Transfer& transfer : s.takeAllTransfers()) {
        transfer->cancel();
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
    }
}

void DownloadEngine::stopTransfers() {
    auto& s = state();
    const std::vector<Transfer> list = s.downOperateionArray;
    for (const Transfer& transfer : list) {
        if (!transfer->isExecuting()) continue;
        const std::string videoId = s.videoIdOfTransfer(transfer);
        transfer->cancel();
        // Its partial file goes with the temporary folder: the video holds no bytes now.
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
        transferFailed(videoId, *transfer);
    }
}

DownVideoModel DownloadEngine::videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                               const std::optional<std::string>& videoImage,
                                               const VideoDetailModel& detail, const DownloadUrlModel& address) {
    DownVideoModel record;
    record.videoId = videoId;
    record.videoTitle = videoTitle;
    record.videoImage = videoImage && !videoImage->empty() ? videoImage : detail.video_image;
    record.videoUrl = address.download_url;
    record.videoSize = address.video_size();
    record.subject_id = address.subject_id;
    record.subject_name = address.subject_name;
    record.grade_name = address.grade_name;
    record.unit_id = address.unit_id;
    record.unit_name = address.unit_name;
    record.orderby = address.orderby;
    record.hasDownLoaded = false;
    return record;
}
