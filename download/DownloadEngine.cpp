#include "download/DownloadEngine.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/net/DownloadOperation.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"

namespace fs = std::filesystem;

namespace {

using Transfer = ZRDownloadView::Transfer;
using ScreenPtr = std::shared_ptr<ZRBaseViewController>;
using Outcome = DownloadEngine::TransferEnd::Outcome;

ZRDownloadView& state() { return ZRDownloadView::sharedInstance(); }

std::int64_t bytesHeld(const net::DownloadOperation& transfer) {
    std::error_code ec;
    const auto size = fs::file_size(transfer.temporaryPath(), ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

ScreenPtr hold(ZRBaseViewController& screen) {
    return std::static_pointer_cast<ZRBaseViewController>(screen.weak_from_this().lock());
}

bool namesFile(const DownVideoModel& model, const char* refusedBy) {
    if (DownloadFiles::namesFile(model.videoId)) return true;
    foundation::log(std::string(refusedBy) + ": no file can be named after the video id \"" +
                    model.videoId.value_or("") + "\"");
    return false;
}

// Replaces the queued entry with the record's id (the one at `index` when it has that id).
void putRecord(const DownVideoModel& model, std::int64_t index) {
    state().putRecord(DownloadQueue::whole(model), index);
}

// A fresh transfer for the video in place of its old one (else at `index`), the record paused.
void pauseWithFreshTransfer(DownVideoModel& record, std::int64_t index) {
    auto& s = state();
    const Transfer fresh = s.transferForVideoModel(record);
    if (!fresh) return;
    s.listTransferAt(fresh, index);
    record.setState(DownloadState::Paused);
    putRecord(record, index);
}

using EnginePtr = std::shared_ptr<DownloadEngine>;

}  // namespace

DownloadEngine::DownloadEngine() : storedVideos_(std::make_unique<DownloadedVideoDao>()) {}

DownloadEngine::~DownloadEngine() = default;

std::shared_ptr<DownloadEngine> DownloadEngine::installed() {
    return std::dynamic_pointer_cast<DownloadEngine>(ZRDownloadOperations::installed());
}

// --- The flow's steps ---

void DownloadEngine::arm(ZRBaseViewController& screen, const DownVideoModel& record, const Transfer& transfer) {
    const ScreenPtr held = hold(screen);
    const EnginePtr self = shared_from_this();
    transfer->setCompletion(
        [self, held, record](net::DownloadOperation& op) { self->transferEnded(held.get(), record, op, nullptr, {}); },
        [self, record](net::DownloadOperation& op, const foundation::Error& error) {
            foundation::log("Error: " + error.message);
            self->transferEnded(nullptr, record, op, &error, {});
        });
}

void DownloadEngine::begin(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "download")) return;
    const Transfer transfer = state().downLoadVideoWithVideoModel(model);
    if (!transfer) return;
    arm(screen, model, transfer);
    transfer->start();
}

void DownloadEngine::headStep(ZRBaseViewController& screen, const std::string& videoId, const DownloadUrlModel& reply) {
    const DownloadState now = state().anyExecuting(videoId) ? DownloadState::Waiting : DownloadState::Downloading;
    const auto record = takeAddress(videoId, reply, now);
    if (!record) return;  // the video left the queue while its address was fetched
    if (record->state() == DownloadState::Downloading) {
        foundation::log("自动下载");
        begin(screen, *record);
    }
}

void DownloadEngine::addressStep(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "download address")) return;
    const std::string videoId = *model.videoId;
    if (model.videoUrl && !model.videoUrl->empty() && model.state() == DownloadState::Downloading) {
        // The stored address alone: an earlier reply's catalogue is another video's.
        screen.setBaseDownloadUrlModel(std::make_shared<DownloadUrlModel>());
        screen.baseDownloadUrlModel()->download_url = model.videoUrl;
        screen.setAddressVideoId(videoId);
        return headStep(screen, videoId, *screen.baseDownloadUrlModel());
    }
    const EnginePtr self = shared_from_this();
    auto request = requestAddress(screen, videoId, [self, videoId](ZRBaseViewController& held, DownloadUrlModel reply) {
        held.setBaseDownloadUrlModel(std::make_shared<DownloadUrlModel>(std::move(reply)));
        held.setAddressVideoId(videoId);
        self->headStep(held, videoId, *held.baseDownloadUrlModel());
    });
    if (request) screen.setBaseDownloadUrlProvider(std::move(request));
}

DownloadEngine::TransferEnd DownloadEngine::transferEnded(ZRBaseViewController* screen, const DownVideoModel& bound,
                                                          net::DownloadOperation& transfer,
                                                          const foundation::Error* error,
                                                          const TransferEndHooks& hooks) {
    auto& s = state();
    if (error) transfer.pause();
    const std::string videoId = bound.videoId.value_or("");
    const Transfer own = s.transferForVideoId(videoId);
    if (own.get() != &transfer) return {};  // a replaced transfer, or a deleted video's
    const std::ptrdiff_t index = s.indexOfTransfer(own);
    if (error && index < 0) return {};
    const std::optional<DownVideoModel> queued = s.queue().find(videoId);
    if (error && !queued) return {};
    // A finished file is recorded even when its video has left the queue meanwhile.
    TransferEnd end{Outcome::Paused, queued ? *queued : bound};
    if (error) {
        // What the partial file holds now: nothing once it was deleted (a refused range).
        end.record.downloadSize = static_cast<float>(bytesHeld(transfer));
        pauseWithFreshTransfer(end.record, index);
        // The row tells why it stopped until the video's transfer starts again.
        if (error->domain == net::kDownloadErrorDomain && error->code == net::kDownloadRefused) s.markRefused(videoId);
        if (hooks.shown) hooks.shown(end);
        return end;
    }

    std::string line = "Successfully downloaded file to " + transfer.targetPath().string();
    if (hooks.titled) line += " \n" + end.record.videoTitle.value_or("");
    foundation::log(line);
    end.record.downloadSize = static_cast<float>(transfer.totalContentLength());
    DownloadedVideoDao fallback;
    DownloadedVideoDao& dao = screen ? screen->downloadedVideoDao() : fallback;
    if (!dao.insertDataForDownloadedTable(end.record) && !dao.hasDownloadedVideoWithVideoId(videoId)) {
        // The database failed: the video waits, paused, for another try.
        foundation::log("cannot record the downloaded video " + videoId);
        if (!queued) return {Outcome::None, end.record};  // no entry left to pause
        pauseWithFreshTransfer(end.record, index);
        if (hooks.shown) hooks.shown(end);
        return end;
    }
    end.outcome = Outcome::Recorded;
    if (queued) s.removeRecord(videoId);
    s.forgetTransfer(videoId);
    if (hooks.shown) hooks.shown(end);
    std::optional<DownVideoModel> next;
    if (hooks.next) {
        next = hooks.next();
    } else if (screen && !s.anyExecuting()) {
        next = s.queue().firstIn(DownloadState::Waiting);
    }
    if (next) {
        if (hooks.startNext) {
            hooks.startNext(*next);
        } else if (screen) {
            addressStep(*screen, *next);
        }
    }
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
    return end;
}

std::shared_ptr<GetDownloadUrlProvider> DownloadEngine::requestAddress(
    ZRBaseViewController& screen, const std::string& videoId,
    std::function<void(ZRBaseViewController& screen, DownloadUrlModel reply)> then,
    std::function<void(ZRBaseViewController& screen, const DownVideoModel& paused)> failed) {
    const ScreenPtr held = hold(screen);
    if (!held) return nullptr;
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    provider->video_id = videoId;
    provider->current_url = "";
    state().setAddressRequest(videoId, provider);
    // The screen and the state hold the provider and the provider keeps its handler: the handler
    // lets go of the screen once it has run, or neither would ever be freed.
    auto keep = std::make_shared<ScreenPtr>(held);
    const GetDownloadUrlProvider* sent = provider.get();
    provider->requestGetDownloadUrlHandler([keep, videoId, sent, then = std::move(then),
                                            failed = std::move(failed)](foundation::Result<DownloadUrlModel> reply) {
        const ScreenPtr held = std::exchange(*keep, nullptr);
        if (!held) return;
        auto& s = state();
        if (s.addressRequest(videoId).get() != sent) return;  // replaced, or the queue was dropped
        s.endAddressRequest(videoId, sent);
        if (!reply.ok()) {
            held->defaultFailedSolution(reply.error());
            // Nothing downloads it now: it waits for a tap, as after a failed transfer.
            const Transfer own = s.transferForVideoId(videoId);
            auto record = s.queue().find(videoId);
            if (!record || (own && own->isExecuting())) return;
            foundation::log("download address of " + videoId + ": " + reply.error().message);
            record->setState(DownloadState::Paused);
            s.putRecord(*record);
            if (failed) failed(*held, *record);
            return;
        }
        then(*held, std::move(reply).value());
    });
    return provider;
}

std::optional<DownVideoModel> DownloadEngine::takeAddress(const std::string& videoId, const DownloadUrlModel& reply,
                                                          DownloadState now) {
    auto& s = state();
    auto record = s.queue().find(videoId);
    if (!record) return std::nullopt;
    record->videoUrl = reply.download_url;
    record->fillMissingCatalogue(reply);
    record->setState(now);
    s.putRecord(*record);
    return record;
}

bool DownloadEngine::removeVideo(const std::string& videoId) {
    auto& s = state();
    bool downloading = false;
    if (const Transfer transfer = s.transferForVideoId(videoId)) {
        downloading = transfer->isExecuting();
        transfer->cancel();
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
    }
    s.removeRecord(videoId);
    s.forgetTransfer(videoId);
    return downloading;
}

// --- The base screen's operations ---

void DownloadEngine::beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) {
    begin(screen, model);
}

void DownloadEngine::autoDownloadAction(ZRBaseViewController& screen) {
    auto& s = state();
    if (s.queue().empty()) return;
    const DownVideoModel head = s.queue()[0];
    const Transfer transfer = s.transferForVideoId(head.videoId.value_or(""));
    if (!transfer || s.indexOfTransfer(transfer) < 0) return;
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
    const Transfer old = state().transferForVideoId(*model.videoId);
    if (old && old->isExecuting()) old->cancel();  // a fresh transfer replaces it
    DownVideoModel record = model;
    pauseWithFreshTransfer(record, indexRow);
}

void DownloadEngine::baseRequestDownloadUrlWithDownloadVideoModel(ZRBaseViewController& screen,
                                                                  const DownVideoModel& model) {
    addressStep(screen, model);
}

void DownloadEngine::baseBeginDownloadAction(ZRBaseViewController& screen) {
    if (!screen.addressVideoId() || !screen.baseDownloadUrlModel()) return;
    headStep(screen, *screen.addressVideoId(), *screen.baseDownloadUrlModel());
}

bool DownloadEngine::enqueueDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) {
    if (!namesFile(model, "cache")) return false;
    const std::string videoId = *model.videoId;
    auto& s = state();
    if (s.queue().contains(videoId) || isStored(videoId)) {
        foundation::log("cache: the video " + videoId + " is already queued or stored");
        return false;
    }
    const bool wasEmpty = s.queue().empty();
    DownVideoModel record = model;
    record.setState(wasEmpty ? DownloadState::Downloading : DownloadState::Waiting);
    record.hasDownLoaded = false;
    s.addRecord(DownloadQueue::whole(record));
    if (wasEmpty) begin(screen, record);
    return true;
}

bool DownloadEngine::readyDownloadVideoModelWithVideoListModel(ZRBaseViewController&, const VideoListModel& video) {
    DownVideoModel record;
    record.videoId = video.video_id;
    record.videoTitle = video.video_title;
    record.videoImage = "nil";
    record.videoSize = DownloadUrlModel::sizeText(static_cast<float>(video.video_size));
    record.takeCatalogue(video);
    record.hasDownLoaded = false;
    record.setState(DownloadState::Waiting);
    if (!namesFile(record, "cache")) return false;
    auto& s = state();
    if (s.queue().contains(*record.videoId) || isStored(*record.videoId)) return false;
    s.addRecord(record);
    return true;
}

void DownloadEngine::beginWaitingDownload(ZRBaseViewController& screen) {
    auto& s = state();
    if (s.queue().empty()) return;
    if (s.downOperateionArray().empty()) {
        const DownVideoModel head = s.queue()[0];  // a copy: the step changes the queue
        return addressStep(screen, head);
    }
    if (s.anyExecuting()) return;
    if (const auto waiting = s.queue().firstIn(DownloadState::Waiting)) addressStep(screen, *waiting);
}

bool DownloadEngine::isStored(const std::string& videoId) {
    if (storedVideos_->hasDownloadedVideoWithVideoId(videoId)) return true;
    return ZRDownloadView::indexOfId(ZRDownloadView::storedFinishedList(), videoId) >= 0;
}

bool DownloadEngine::isQueued(const std::string& videoId) { return state().queue().contains(videoId); }

bool DownloadEngine::queueIsEmpty() { return state().queue().empty(); }

void DownloadEngine::signOut() {
    DownloadQueue::removeStored();
    dropQueue();
}

void DownloadEngine::dropQueue() {
    auto& s = state();
    s.setQueue({});
    for (const Transfer& transfer : s.takeAllTransfers()) {
        transfer->cancel();
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
    }
}

void DownloadEngine::stopTransfers() {
    auto& s = state();
    const std::vector<Transfer> list = s.downOperateionArray();
    const foundation::Error stopped{"download", 0, "stopped for the background"};
    for (const Transfer& transfer : list) {
        if (!transfer->isExecuting()) continue;
        DownVideoModel bound;
        bound.videoId = s.videoIdOfTransfer(transfer);
        transfer->cancel();
        // Its partial file goes with the temporary folder: the video holds no bytes now.
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
        transferEnded(nullptr, bound, *transfer, &stopped, {});
    }
    // Every partial file goes with the temporary folder: no queued video holds bytes any more.
    DownloadQueue held = s.queue();
    bool changed = false;
    for (std::size_t row = 0; row < held.size(); ++row) {
        if (held[row].downloadSize == 0) continue;
        DownVideoModel record = held[row];
        record.downloadSize = 0;
        held.replaceAt(static_cast<std::ptrdiff_t>(row), record);
        changed = true;
    }
    if (changed) s.setQueue(held);
}

DownVideoModel DownloadEngine::videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                               const std::optional<std::string>& videoImage,
                                               const VideoDetailModel& detail, const DownloadUrlModel& address) const {
    DownVideoModel record;
    record.videoId = videoId;
    record.videoTitle = videoTitle;
    record.videoImage = videoImage && !videoImage->empty() ? videoImage : detail.video_image;
    record.videoUrl = address.download_url;
    record.videoSize = address.video_size();
    record.takeCatalogue(address);
    record.hasDownLoaded = false;
    return record;
}
