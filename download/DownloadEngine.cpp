/*
 * Moves queued videos through address request, transfer and recording, and keeps queue rows,
 * partial files and the stored-video table in step. run() chooses the next video, begin() takes a
 * file that is already whole or goes on to requestAddress() and transfer(), and transferEnded()
 * records the result or hands a failure to pauseRecord(), interrupt() or serverAway(). State is
 * touched on the main thread; callbacks hold the engine weakly and first check that their request
 * or transfer is still the current one. An account hold or a queue not yet read keeps run() from
 * starting anything.
 */
#include "download/DownloadEngine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/UserSession.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/net/ZRErrorInterceptor.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFile.h"
#include "platform/net/DownloadOperation.h"
#include "platform/net/HttpClient.h"
#include "shell/ZRKeys.h"

namespace fs = std::filesystem;

namespace {

using Transfer = ZRDownloadView::Transfer;

// libcurl's codes of an address it will not fetch.
constexpr std::int64_t kUnsupportedProtocol = 1;
constexpr std::int64_t kMalformedAddress = 3;

// A file that is absent or cannot be read counts as 0 bytes: the ec overload reports the error
// instead of throwing.
std::int64_t bytesHeld(const fs::path& partial) {
    std::error_code ec;
    const auto size = fs::file_size(partial, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// The partial file of the video's transfer, whether or not a transfer of it exists now.
fs::path partialOf(const std::string& videoId) {
    // Without a target path the result is an empty path, which bytesHeld() reads as 0 bytes.
    const auto target = DownloadFiles::videoFilePath(videoId);
    return target ? net::DownloadOperation::temporaryPathFor(*target) : fs::path();
}

void removePartial(const std::string& videoId) {
    if (const auto target = DownloadFiles::videoFilePath(videoId)) net::DownloadOperation::removePartialFor(*target);
}

// Waits until the transfers' thread has run what was posted to it so far (the stops), at most a
// few seconds.
void awaitTransferThread() {
    // The promise is shared with the posted task because this function may give up and return
    // while the task has yet to run.
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    // A task that was not posted would not set the promise, and the wait below would last its full
    // 5 s.
    if (!net::HttpClient::shared().postToWorker([ran] { ran->set_value(); })) return;
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        foundation::log("downloads: the stopped transfers did not end within 5 s");
}

// The download folder is a folder of the app's own (a link in its place is never followed).
bool ownFolder() {
    // symlink_status() looks at the entry itself, so a link to a folder gives false, as does a
    // folder that is absent.
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(DownloadFiles::downloadFolder(), ec));
}

bool hasAddress(const DownVideoModel& record) { return record.videoUrl && !record.videoUrl->empty(); }

// Callers dereference videoId after a true answer, so this must stay false for a record without an
// id.
bool namesFile(const DownVideoModel& model, const char* refusedBy) {
    if (DownloadFiles::namesFile(model.videoId)) return true;
    foundation::log(std::string(refusedBy) + ": no file can be named after the video id \"" +
                    model.videoId.value_or("") + "\"");
    return false;
}

// The status a kDownloadHttpStatus failure names ("HTTP status 404"), 0 when none.
int statusOf(const foundation::Error& error) {
    const std::string prefix = "HTTP status ";
    // rfind() from position 0 can match at the start alone, which makes it a test for the prefix.
    if (error.message.rfind(prefix, 0) != 0) return 0;
    // Digits are taken up to the first other character; for "HTTP status 404" the value goes 4,
    // 40, 404.
    int status = 0;
    for (std::size_t i = prefix.size();
         i < error.message.size() && std::isdigit(static_cast<unsigned char>(error.message[i])); ++i)
        status = status * 10 + (error.message[i] - '0');
    return status;
}

}  // namespace

// Reads back what outlives the process besides the queue: pause reasons, announced lengths and the
// account a hold waits for. Stored entries of an unexpected type are passed over.
DownloadEngine::DownloadEngine()
    : state_(std::make_unique<ZRDownloadView>()), storedVideos_(std::make_unique<DownloadedVideoDao>()) {
    auto& defaults = foundation::UserDefaults::standard();
    const foundation::Json stored = defaults.objectForKey(kReasonsKey).value_or(foundation::Json());
    if (stored.is_object()) {
        for (const auto& [videoId, reason] : stored.items())
            if (reason.is_string()) reasons_[videoId] = reason.get<std::string>();
    }
    const foundation::Json lengths = defaults.objectForKey(kLengthsKey).value_or(foundation::Json());
    if (lengths.is_object()) {
        for (const auto& [videoId, length] : lengths.items())
            if (length.is_number_integer() && length.get<std::int64_t>() > 0)
                lengths_[videoId] = length.get<std::int64_t>();
    }
    // An empty id means that no hold is in force, the same as an absent key.
    heldFor_ = defaults.stringForKey(kHeldForKey).value_or("");
    // The tokens go with the engine: the handlers never outlive it.
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The isInstalled() test keeps an engine that another has replaced from starting work of its
    // own.
    foregroundObserver_ = center.addObserver(AppWillEnterForegroundKey, [this](const foundation::Notification&) {
        if (isInstalled()) lookForServerNow();
    });
    networkObserver_ =
        center.addObserver(foundation::ReachabilityChangedNotification, [this](const foundation::Notification&) {
            if (isInstalled() && !foundation::Reachability::shared().isOffline()) lookForServerNow();
        });
    // The signed-in user may have changed by now, so the hold is compared with the stored id
    // again.
    signInObserver_ = center.addObserver(RefreshRecommendViewKey, [this](const foundation::Notification&) {
        if (isInstalled()) settleHold();
    });
}

// Scheduled tasks hold the engine weakly and would do nothing after it is gone; cancelling also
// takes these three off the loop.
DownloadEngine::~DownloadEngine() {
    auto& loop = foundation::RunLoop::main();
    for (const std::uint64_t task : {retryTask_, spaceTask_, awayTask_})
        if (task && loop.isScheduled(task)) loop.cancel(task);
}

bool DownloadEngine::isInstalled() const { return ZRDownloadOperations::installed().get() == this; }

// Gives null both when nothing is installed and when the installed object is not a DownloadEngine.
std::shared_ptr<DownloadEngine> DownloadEngine::installed() {
    return std::dynamic_pointer_cast<DownloadEngine>(ZRDownloadOperations::installed());
}

// A returned text means that the failure is the video's own and pauses it with that reason; none
// means that it may pass, and the callers go on to interrupt(). Status 404 gives kBadAddress, 503
// gives none.
std::optional<std::string> DownloadEngine::failureReason(const foundation::Error& error) {
    if (error.domain == net::kDownloadErrorDomain) {
        switch (error.code) {
        case net::kDownloadRefused: return kRefusedFile;
        case net::kDownloadFileError: return kNoSpace;
        case net::kDownloadHttpStatus: {
            // A message that names no status reads as 0, is below 500 and so counts as a bad
            // address.
            const int status = statusOf(error);
            if (status >= 500) return std::nullopt;  // the server's: tried again
            return kBadAddress;
        }
        default: return std::nullopt;
        }
    }
    // The two curl codes have their meaning within the transport domain, so the domain is tested
    // along with them.
    if (error.domain == net::kTransportErrorDomain &&
        (error.code == kUnsupportedProtocol || error.code == kMalformedAddress)) {
        return kBadAddress;
    }
    if (error.domain == ZRNetworkRequestErrorDomain) return kBadAddress;  // the service refuses the video
    return std::nullopt;
}

// --- Choosing and starting ---

bool DownloadEngine::runs(const std::string& videoId) const {
    VELLORA_CHECK_MAIN_THREAD();
    // A video counts as running from the moment its address is asked for, so no second start can
    // slip in before the first bytes.
    auto& s = state();
    const Transfer transfer = s.transferForVideoId(videoId);
    return (transfer && transfer->isExecuting()) || s.addressRequest(videoId) != nullptr;
}

bool DownloadEngine::anyRuns() const { return state().anyExecuting() || state().anyAddressRequest(); }

// Starts the first queued video that may run, if nothing else does, and turns other Downloading
// rows that nothing runs back to Waiting. Paused rows are left alone. With nothing to start or
// correct the queue stays as it is, so it can be called after any change.
void DownloadEngine::run() {
    // A wait that has passed holds nothing back, even while the queue itself waits: kept, it would
    // bring the retry's turn back at once, again and again.
    const double now = foundation::RunLoop::main().now();
    std::erase_if(retryAt_, [now](const auto& entry) { return entry.second <= now; });
    if (awaitingQueue_) return;  // it goes on once the queue is read
    // When this ends a hold it calls run() itself. busy is worked out afterwards, so a video
    // started in there is counted.
    settleHold();
    if (!heldFor_.empty()) return;
    auto& s = state();
    const bool busy = anyRuns() || serverAway_ || foundation::Reachability::shared().isOffline();
    std::optional<DownVideoModel> next;
    bool reuseAddress = false;
    // The walk goes over a copy, in which rows can be replaced without storing the queue for each
    // one.
    DownloadQueue held = s.queue();
    bool demoted = false;
    for (std::size_t row = 0; row < held.size(); ++row) {
        const DownVideoModel& record = held[row];
        if (record.hasDownLoaded || !DownloadFiles::namesFile(record.videoId)) continue;
        const DownloadState was = record.state();
        if (was != DownloadState::Downloading && was != DownloadState::Waiting) continue;
        if (was == DownloadState::Downloading && runs(*record.videoId)) continue;
        // The first row that is free to start wins. A video still in its retry wait is passed
        // over, so it does not hold up the ones behind it.
        if (!busy && !next && !retryAt_.contains(*record.videoId)) {
            next = record;
            // A Downloading row may go on with the address it carries; a Waiting row asks for a
            // new one.
            reuseAddress = was == DownloadState::Downloading;
            continue;
        }
        if (was == DownloadState::Downloading) {
            // Nothing runs it: it waits for its turn.
            DownVideoModel waiting = record;
            waiting.setState(DownloadState::Waiting);
            held.replaceAt(static_cast<std::ptrdiff_t>(row), waiting);
            demoted = true;
        }
    }
    // Stored before begin(), because this older copy would otherwise overwrite the state that
    // begin() gives the chosen row.
    if (demoted) s.setQueue(held);
    if (next) begin(*next, reuseAddress);
}

// Brings one row from the queue to a running request or transfer. The record must have its
// videoId, which is dereferenced at once.
void DownloadEngine::begin(const DownVideoModel& record, bool reuseAddress) {
    const std::string videoId = *record.videoId;
    // Comes first because it may move a whole partial file to the final path, which is where
    // takeFinishedFile() looks.
    finishWholePartial(videoId);
    // A file that was already complete needs no transfer; its row is gone now, so the next video
    // gets its turn.
    if (takeFinishedFile(videoId)) return run();
    setReason(videoId, "");
    // reuseAddress is a permission, not a promise: a record without an address falls through to
    // requestAddress().
    if (reuseAddress && hasAddress(record)) {
        DownVideoModel downloading = record;
        downloading.setState(DownloadState::Downloading);
        state().putRecord(downloading);
        transfer(downloading);
        return;
    }
    // A row that already says Downloading is not written again.
    if (record.state() != DownloadState::Downloading) {
        DownVideoModel downloading = record;
        downloading.setState(DownloadState::Downloading);
        state().putRecord(downloading);
    }
    requestAddress(videoId);
    changed(videoId);
}

void DownloadEngine::requestAddress(const std::string& videoId) {
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    provider->video_id = videoId;
    provider->current_url = "";
    // Registered before it is sent, so that even an immediate reply finds itself to be the current
    // request.
    state().setAddressRequest(videoId, provider);
    // Tells this request from a later one for the same video when the reply is matched.
    const GetDownloadUrlProvider* sent = provider.get();
    // The state holds the request until its reply; the reply holds no screen and not the engine.
    provider->requestGetDownloadUrlHandler(
        [weak = weak_from_this(), videoId, sent](foundation::Result<DownloadUrlModel> reply) {
            const auto self = weak.lock();
            if (!self) return;
            auto& s = self->state();
            if (s.addressRequest(videoId).get() != sent) return;  // replaced, paused, or the queue was dropped
            s.endAddressRequest(videoId, sent);
            // Read afresh, since the row may have changed or gone while the request was out.
            auto record = s.queue().find(videoId);
            if (!record) return self->run();
            if (!reply.ok()) {
                foundation::log("download address of " + videoId + ": " + reply.error().message);
                // No transfer ran, so the amount held is still what the row says.
                const auto held = static_cast<std::int64_t>(record->downloadSize);
                if (sent->serverUnreachable && !foundation::Reachability::shared().isOffline())
                    return self->serverAway(*record, held);
                // A failure with a reason sets this video aside; one without is tried again
                // through interrupt().
                if (const auto reason = failureReason(reply.error())) {
                    self->pauseRecord(*record, held, *reason);
                    return self->run();  // the video's own failure: the next takes its turn
                }
                return self->interrupt(*record, held);
            }
            const DownloadUrlModel address = std::move(reply).value();
            record->videoUrl = address.download_url;
            record->fillMissingCatalogue(address);
            record->setState(DownloadState::Downloading);
            // The new address is stored before the transfer starts, so a later begin() that may
            // reuse it finds it in the row.
            s.putRecord(*record);
            foundation::log("自动下载");
            self->transfer(*record);
        });
}

void DownloadEngine::transfer(const DownVideoModel& record) {
    const std::string videoId = *record.videoId;
    const Transfer made = state().downLoadVideoWithVideoModel(record);
    if (!made) return;
    // The handlers carry the record as it was at the start, so a finished file can be recorded
    // even if its video has left the queue. Success and failure meet in transferEnded(), told
    // apart by the error pointer.
    made->setCompletion(
        [weak = weak_from_this(), record](net::DownloadOperation& op) {
            if (const auto self = weak.lock()) self->transferEnded(record, op, nullptr);
        },
        [weak = weak_from_this(), record](net::DownloadOperation& op, const foundation::Error& error) {
            if (const auto self = weak.lock()) self->transferEnded(record, op, &error);
        });
    made->setProgress([weak = weak_from_this(), videoId](net::DownloadOperation& op, std::int64_t, std::int64_t,
                                                         std::int64_t, std::int64_t bytesForFile,
                                                         std::int64_t fileLength) {
        if (const auto self = weak.lock()) self->transferProgressed(videoId, op, bytesForFile, fileLength);
    });
    // Started after all handlers are set, so that no report can come before there is someone to
    // take it.
    made->start();
    // The file is checked with the media libraries when it is whole: they open while bytes arrive.
    media::openMediaLibrariesAhead();
    changed(videoId);
}

// --- What transfers report ---

void DownloadEngine::transferProgressed(const std::string& videoId, net::DownloadOperation& op, std::int64_t bytes,
                                        std::int64_t length) {
    // A late report from a transfer that was replaced or dropped must not change the figures of
    // the current one.
    if (state().transferForVideoId(videoId).get() != &op) return;
    progress_[videoId] = {bytes, length};
    // Arriving bytes show that the server is there, which ends the wait for it and resets the
    // doubling of that wait.
    serverAnswered();
    // Kept for finishWholePartial() and retryWhereSpaceIsBack(), which compare the partial file
    // with it. Repeating the same length costs no write.
    setLength(videoId, length);
    tries_.erase(videoId);  // bytes came: a later failure is a new one
    foundation::NotificationCenter::defaultCenter().post(
        DownloadProgressKey, nullptr, foundation::Json{{"videoId", videoId}, {"bytes", bytes}, {"length", length}});
}

// Handles both ends of a transfer; error is null when the file arrived whole. bound is the record
// from the start of the transfer, used when the queue no longer has the video.
void DownloadEngine::transferEnded(const DownVideoModel& bound, net::DownloadOperation& op,
                                   const foundation::Error* error) {
    auto& s = state();
    const std::string videoId = bound.videoId.value_or("");
    if (s.transferForVideoId(videoId).get() != &op) return;  // a replaced transfer, or a removed video's
    // A copy, because the row itself is changed or removed further down.
    const std::optional<DownVideoModel> queued = s.queue().find(videoId);
    progress_.erase(videoId);
    if (error) {
        foundation::log("Error: " + error->message);
        // A transfer the network's loss ended writes its last bytes on the transfers' thread.
        awaitTransferThread();
        // Measured after the wait above, so the last bytes written are counted.
        const std::int64_t held = bytesHeld(op.temporaryPath());
        // The length a reply announced before its bytes could be written: what the video needs.
        if (op.totalContentLength() > 0) setLength(videoId, op.totalContentLength());
        // Forgotten before any path that calls run(), so that runs() does not take the ended
        // transfer for a live one.
        s.forgetTransfer(videoId);
        if (!queued) return run();
        // No connection while the device is online concerns the whole queue, so it is asked before
        // the video's own reasons and uses up none of its tries.
        if (net::isUnreachable(*error) && !foundation::Reachability::shared().isOffline())
            return serverAway(*queued, held);
        serverAnswered();
        if (const auto reason = failureReason(*error)) {
            // A failure of the video's own sets it aside; the next takes its turn.
            pauseRecord(*queued, held, *reason);
            return run();
        }
        return interrupt(*queued, held);
    }

    foundation::log("Successfully downloaded file to " + op.targetPath().string());
    // A finished file is recorded even when its video has left the queue meanwhile.
    DownVideoModel record = queued ? *queued : bound;
    record.downloadSize = static_cast<float>(op.totalContentLength());
    record.videoSize = DownloadUrlModel::sizeText(record.downloadSize);  // the stored file's, not the service's text
    s.forgetTransfer(videoId);
    // An insert may also fail because the video is recorded already. The second question tells
    // that case from a failing database, and the video stays queued just in the latter.
    if (!storedVideos_->insertDataForDownloadedTable(record) &&
        !storedVideos_->hasDownloadedVideoWithVideoId(videoId)) {
        // The database failed: the video waits, paused, for another try.
        foundation::log("cannot record the downloaded video " + videoId);
        if (queued) pauseRecord(*queued, bytesHeld(op.temporaryPath()), "");
        return;
    }
    setReason(videoId, "");
    setLength(videoId, 0);
    forgetTries(videoId);
    // The queue row goes after the stored row is written: a process that ends in between leaves
    // the video in both places, which takeFinishedFile() can settle, and not in neither.
    if (queued) s.removeRecord(videoId);
    changed(videoId);
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
    run();
}

// Sets a video aside with the bytes it holds and the reason to show. A tap starts it again;
// lookForServerNow() also revives kServerError and retryWhereSpaceIsBack() revives kNoSpace. An
// empty reason stands for a plain pause. It does not call run(), which is left to the caller.
void DownloadEngine::pauseRecord(DownVideoModel record, std::int64_t held, const std::string& reason) {
    const std::string videoId = record.videoId.value_or("");
    record.setState(DownloadState::Paused);
    record.downloadSize = static_cast<float>(held);
    state().putRecord(record);
    forgetTries(videoId);
    setReason(videoId, reason);
    if (reason == kNoSpace) {
        // The mark that free space must rise above before this video is tried again.
        freeAtFailure_[videoId] = foundation::Sandbox::freeSpace();
        watchSpace();
    }
    changed(videoId);
}

// Returns a video to Waiting after a failure that may pass. Online, each failure in a row brings
// the next wait of kRetryWaits; offline no try is used up, because the network's return starts the
// queue.
void DownloadEngine::interrupt(DownVideoModel record, std::int64_t held) {
    const std::string videoId = record.videoId.value_or("");
    const bool offline = foundation::Reachability::shared().isOffline();
    if (!offline) {
        const int tries = ++tries_[videoId];
        // With n waits in the table, failures 1 to n use entries 0 to n - 1, and failure n + 1
        // pauses the video with kServerError.
        if (static_cast<std::size_t>(tries) > std::size(kRetryWaits)) {
            pauseRecord(std::move(record), held, kServerError);
            return run();
        }
        retryAt_[videoId] = foundation::RunLoop::main().now() + kRetryWaits[tries - 1];
    }
    record.setState(DownloadState::Waiting);
    record.downloadSize = static_cast<float>(held);
    state().putRecord(record);
    changed(videoId);
    // The ended transfer may still have put a whole file in place, so the final path is looked at
    // once more after a short while.
    takeFinishedFileLater(videoId);
    if (offline) return;  // the whole queue waits for the network
    scheduleRetry();
    run();
}

// Holds back the whole queue, not just this video, through serverAway_. The video's tries are not
// counted, since its own request is not at fault.
void DownloadEngine::serverAway(DownVideoModel record, std::int64_t held) {
    const std::string videoId = record.videoId.value_or("");
    record.setState(DownloadState::Waiting);
    record.downloadSize = static_cast<float>(held);
    state().putRecord(record);
    changed(videoId);
    takeFinishedFileLater(videoId);
    serverAway_ = true;
    auto& loop = foundation::RunLoop::main();
    if (awayTask_ && loop.isScheduled(awayTask_)) loop.cancel(awayTask_);
    // Doubles up to a limit: with a first wait w the waits are w, 2w, 4w and so on, none longer
    // than kAwayLongestWait.
    awayWait_ = awayWait_ > 0 ? std::min(awayWait_ * 2, kAwayLongestWait) : kAwayFirstWait;
    foundation::log("download: no connection to the server; asking again in " + std::to_string(awayWait_) + " s");
    awayTask_ = loop.schedule(awayWait_, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->awayTask_ = 0;
            // awayWait_ keeps its value here, so another failure doubles it; serverAnswered() is
            // what puts it back to 0.
            self->serverAway_ = false;
            self->run();
        }
    });
}

void DownloadEngine::serverAnswered() {
    serverAway_ = false;
    awayWait_ = 0;
    auto& loop = foundation::RunLoop::main();
    if (awayTask_ && loop.isScheduled(awayTask_)) loop.cancel(awayTask_);
    awayTask_ = 0;
}

// Ends the wait for the server early and gives videos that ran out of tries a fresh set. Unlike
// serverAnswered() it leaves awayWait_ alone, since nothing has answered yet.
void DownloadEngine::lookForServerNow() {
    serverAway_ = false;
    auto& loop = foundation::RunLoop::main();
    if (awayTask_ && loop.isScheduled(awayTask_)) loop.cancel(awayTask_);
    awayTask_ = 0;
    auto& s = state();
    // A copy, because putRecord() changes the queue inside the loop.
    const DownloadQueue queued = s.queue();
    for (const DownVideoModel& record : queued) {
        const std::string videoId = record.videoId.value_or("");
        // A pause by tap, for space or for a bad address stays: a server that is back does not
        // cure those.
        if (record.state() != DownloadState::Paused || reasonOf(videoId) != kServerError) continue;
        DownVideoModel waiting = record;
        waiting.setState(DownloadState::Waiting);
        s.putRecord(waiting);
        setReason(videoId, "");
        forgetTries(videoId);
        changed(videoId);
    }
    run();
}

// Turns a file that already lies at the final path into a stored video and removes its queue row.
// True means that this is done and the caller should let the next video start; every refusal
// leaves the row in the queue.
bool DownloadEngine::takeFinishedFile(const std::string& videoId) {
    const auto target = DownloadFiles::videoFilePath(videoId);
    std::error_code ec;
    // The entry must itself be a regular file, not a link, and nothing may still be running for
    // the video.
    if (!target || !ownFolder() || !fs::is_regular_file(fs::symlink_status(*target, ec)) || runs(videoId)) return false;
    auto& s = state();
    auto record = s.queue().find(videoId);
    if (!record) return false;
    if (const auto problem = media::mediaFileProblem(*target)) {
        foundation::log("the file of video " + videoId + " is refused: " + *problem);
        // A file that fails the media check is removed, so it is not found here again and the
        // video can be fetched anew.
        fs::remove(*target, ec);
        return false;
    }
    record->downloadSize = static_cast<float>(fs::file_size(*target, ec));
    record->videoSize = DownloadUrlModel::sizeText(record->downloadSize);
    // As in transferEnded(), a video that is recorded already counts as success, so a removal of
    // the row that was cut short is completed here.
    if (!storedVideos_->insertDataForDownloadedTable(*record) && !storedVideos_->hasDownloadedVideoWithVideoId(videoId))
        return false;
    foundation::log("Successfully downloaded file to " + target->string());
    if (const Transfer transfer = s.transferForVideoId(videoId)) transfer->cancel();
    s.forgetTransfer(videoId);
    removePartial(videoId);
    progress_.erase(videoId);
    setReason(videoId, "");
    setLength(videoId, 0);
    forgetTries(videoId);
    s.removeRecord(videoId);
    changed(videoId);
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
    return true;
}

// Moves a partial file to the final path when it already has all its bytes, which saves a request.
// It does not record the video; takeFinishedFile() does that next.
bool DownloadEngine::finishWholePartial(const std::string& videoId) {
    const auto known = lengths_.find(videoId);
    if (known == lengths_.end()) return false;  // no transfer told its length
    const auto target = DownloadFiles::videoFilePath(videoId);
    const fs::path partial = partialOf(videoId);
    if (!target || !ownFolder() || runs(videoId)) return false;
    std::error_code ec;
    // Whole means exactly the announced length: with 1000 bytes announced, a file of 999 is left
    // to be continued and one of 1000 goes on to the media check.
    if (!fs::is_regular_file(fs::symlink_status(partial, ec)) || bytesHeld(partial) != known->second) return false;
    if (const auto problem = media::mediaFileProblem(partial)) {
        foundation::log("the whole partial file of video " + videoId + " is refused: " + *problem);
        // With all bytes there but the check failed, continuing cannot help, so the download has
        // to begin from nothing.
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, *target, ec);
    if (ec) {
        foundation::log("cannot move the partial file of video " + videoId + ": " + ec.message());
        return false;
    }
    return true;
}

// Keeps the map and its stored copy equal. A length of 0 or less removes the entry.
void DownloadEngine::setLength(const std::string& videoId, std::int64_t length) {
    const auto it = lengths_.find(videoId);
    // Nothing to do for a length already held or for removing an entry that is not there. Past
    // this line a removal has a valid iterator to erase.
    if (length > 0 ? (it != lengths_.end() && it->second == length) : it == lengths_.end()) return;
    if (length > 0) {
        lengths_[videoId] = length;
    } else {
        lengths_.erase(it);
    }
    auto& defaults = foundation::UserDefaults::standard();
    if (lengths_.empty()) return defaults.removeObjectForKey(kLengthsKey);
    foundation::Json stored = foundation::Json::object();
    for (const auto& [id, bytes] : lengths_) stored[id] = bytes;
    defaults.setObject(kLengthsKey, stored);
}

// Looks for a finished file after kSettleTime. By then the video may have been removed or started
// again; takeFinishedFile() tests both and then does nothing.
void DownloadEngine::takeFinishedFileLater(const std::string& videoId) {
    foundation::RunLoop::main().schedule(kSettleTime, [weak = weak_from_this(), videoId] {
        const auto self = weak.lock();
        if (self && self->takeFinishedFile(videoId)) self->run();
    });
}

// One task serves all waits and is due at the earliest. With waits ending at 40, 25 and 60 it runs
// at 25 and then schedules itself for 40.
void DownloadEngine::scheduleRetry() {
    auto& loop = foundation::RunLoop::main();
    if (retryTask_ && loop.isScheduled(retryTask_)) loop.cancel(retryTask_);
    retryTask_ = 0;
    if (retryAt_.empty()) return;
    double due = retryAt_.begin()->second;
    for (const auto& [videoId, at] : retryAt_) due = std::min(due, at);
    retryTask_ = loop.scheduleAt(due, [weak = weak_from_this(), due] {
        if (const auto self = weak.lock()) {
            self->retryTask_ = 0;
            // The waits it was due for are over, even when the loop runs it a little early (a real
            // clock coalesces due times; a clock that stands while outside work runs does not move).
            std::erase_if(self->retryAt_, [due](const auto& entry) { return entry.second <= due; });
            self->run();
            self->scheduleRetry();
        }
    });
}

// Keeps at most one check scheduled and none while no video is paused for lack of space, so the
// checking stops by itself.
void DownloadEngine::watchSpace() {
    auto& loop = foundation::RunLoop::main();
    if (spaceTask_ && loop.isScheduled(spaceTask_)) return;
    spaceTask_ = 0;
    if (std::none_of(reasons_.begin(), reasons_.end(), [](const auto& entry) { return entry.second == kNoSpace; }))
        return;
    spaceTask_ = loop.schedule(kSpaceCheckWait, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->spaceTask_ = 0;
            self->retryWhereSpaceIsBack();
        }
    });
}

// Puts videos paused for space back to Waiting once there is room for what they still lack, then
// starts the queue if any was changed.
void DownloadEngine::retryWhereSpaceIsBack() {
    auto& s = state();
    const std::uint64_t free = foundation::Sandbox::freeSpace();
    bool any = false;
    const DownloadQueue queued = s.queue();
    for (const DownVideoModel& record : queued) {
        const std::string videoId = record.videoId.value_or("");
        if (record.state() != DownloadState::Paused || reasonOf(videoId) != kNoSpace) continue;
        // Unless space has grown since the failure, the same attempt would fail again. The marks
        // are not stored, so after a restart just the need worked out below decides.
        if (const auto before = freeAtFailure_.find(videoId); before != freeAtFailure_.end() && free <= before->second)
            continue;
        const auto known = lengths_.find(videoId);
        const std::int64_t held = bytesHeld(partialOf(videoId));
        // Needed is what is still to come: 500 announced with 200 held makes 300. When the length
        // is unknown or not above the bytes held, kSpaceFloor stands in.
        const std::uint64_t needed = known != lengths_.end() && known->second > held
                                         ? static_cast<std::uint64_t>(known->second - held)
                                         : kSpaceFloor;
        if (free < needed) continue;
        foundation::log("download: room for video " + videoId + " again");
        DownVideoModel waiting = record;
        waiting.setState(DownloadState::Waiting);
        s.putRecord(waiting);
        setReason(videoId, "");
        changed(videoId);
        any = true;
    }
    if (any) run();
    // Schedules the next check for the videos that still lack room.
    watchSpace();
}

void DownloadEngine::forgetTries(const std::string& videoId) {
    tries_.erase(videoId);
    retryAt_.erase(videoId);
}

// Sets the reason shown for a video, or removes it when the text is empty, and stores the whole
// map if something changed.
void DownloadEngine::setReason(const std::string& videoId, const std::string& reason) {
    // The free-space mark belongs to kNoSpace alone. It is dropped before the early return, which
    // would otherwise skip it.
    if (reason != kNoSpace) freeAtFailure_.erase(videoId);
    const auto it = reasons_.find(videoId);
    if (reason.empty() ? it == reasons_.end() : (it != reasons_.end() && it->second == reason)) return;
    if (reason.empty()) {
        reasons_.erase(it);
    } else {
        reasons_[videoId] = reason;
    }
    auto& defaults = foundation::UserDefaults::standard();
    if (reasons_.empty()) return defaults.removeObjectForKey(kReasonsKey);
    foundation::Json stored = foundation::Json::object();
    for (const auto& [id, text] : reasons_) stored[id] = text;
    defaults.setObject(kReasonsKey, stored);
}

// An empty id announces a change of the queue as a whole and not of one video.
void DownloadEngine::changed(const std::string& videoId) const {
    foundation::NotificationCenter::defaultCenter().post(DownloadQueueChangedKey, nullptr,
                                                         foundation::Json{{"videoId", videoId}});
}

// --- The student's taps ---

void DownloadEngine::pauseVideo(const std::string& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = state();
    const auto record = s.queue().find(videoId);
    if (!record) return;
    // Stands when there is no transfer, as while the address is being asked for; otherwise the
    // partial file's size replaces it.
    std::int64_t held = static_cast<std::int64_t>(record->downloadSize);
    if (const Transfer running = s.transferForVideoId(videoId)) {
        running->pause();  // ends the request, keeps the partial file
        // The record holds what the partial file holds once the stop has written its last bytes.
        awaitTransferThread();
        held = bytesHeld(partialOf(videoId));
        s.forgetTransfer(videoId);
    }
    // Once the request is ended its reply no longer matches the current one and is ignored.
    if (const auto asked = s.addressRequest(videoId)) s.endAddressRequest(videoId, asked.get());
    progress_.erase(videoId);
    pauseRecord(*record, held, "");
    // The transfer may have completed its file just as it was paused; in that case the video is
    // recorded after all.
    takeFinishedFileLater(videoId);
    run();
}

// Starts the tapped video at once. It looks neither at other running videos nor at a retry wait or
// serverAway_, which hold back run() alone.
void DownloadEngine::startVideo(const std::string& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    // May start the queue itself, this video included, so the row and runs() are read after it.
    settleHold();
    const auto record = state().queue().find(videoId);
    if (!heldFor_.empty() || !record || record->hasDownLoaded || runs(videoId) || !namesFile(*record, "download"))
        return;
    forgetTries(videoId);
    begin(*record, true);
}

void DownloadEngine::removeVideo(const std::string& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = state();
    if (const Transfer transfer = s.transferForVideoId(videoId)) transfer->cancel();
    removePartial(videoId);
    // A file moved after its transfer stopped goes too: no file of the folder is without its row.
    if (s.queue().contains(videoId) && !isStored(videoId) && ownFolder()) DownloadFiles::removeVideoFile(videoId);
    if (const auto asked = s.addressRequest(videoId)) s.endAddressRequest(videoId, asked.get());
    // Comes after the file test above, which relies on the row: the file goes just for a video
    // that was queued and not stored.
    s.removeRecord(videoId);
    s.forgetTransfer(videoId);
    progress_.erase(videoId);
    setReason(videoId, "");
    setLength(videoId, 0);
    forgetTries(videoId);
    changed(videoId);
    run();
}

std::string DownloadEngine::reasonOf(const std::string& videoId) const {
    VELLORA_CHECK_MAIN_THREAD();
    const auto it = reasons_.find(videoId);
    return it == reasons_.end() ? std::string() : it->second;
}

std::int64_t DownloadEngine::lengthOf(const std::string& videoId) const {
    VELLORA_CHECK_MAIN_THREAD();
    const auto it = lengths_.find(videoId);
    return it == lengths_.end() ? 0 : it->second;
}

// None means that nothing has been reported for the video, which differs from a report of 0 bytes.
std::optional<DownloadEngine::Progress> DownloadEngine::progressOf(const std::string& videoId) const {
    VELLORA_CHECK_MAIN_THREAD();
    const auto it = progress_.find(videoId);
    if (it == progress_.end()) return std::nullopt;
    return it->second;
}

// --- The enqueuers' and the application's ---

bool DownloadEngine::enqueueDownVideoModel(const DownVideoModel& model) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!namesFile(model, "cache")) return false;
    const std::string videoId = *model.videoId;
    auto& s = state();
    if (s.queue().contains(videoId) || isStored(videoId)) {
        foundation::log("cache: the video " + videoId + " is already queued or stored");
        return false;
    }
    // It starts at once, with the address it comes with, when nothing runs or waits before it.
    settleHold();
    bool starts = heldFor_.empty() && !anyRuns();
    // An earlier row that is Downloading or Waiting and can name a file goes first. Paused rows
    // and rows that cannot name a file do not stand in the way.
    for (const DownVideoModel& queued : s.queue()) {
        if (!starts) break;
        const DownloadState now = queued.state();
        starts = queued.hasDownLoaded || !DownloadFiles::namesFile(queued.videoId) ||
                 (now != DownloadState::Downloading && now != DownloadState::Waiting);
    }
    DownVideoModel record = model;
    record.setState(starts ? DownloadState::Downloading : DownloadState::Waiting);
    record.hasDownLoaded = false;
    record = DownloadQueue::whole(record);
    s.addRecord(record);
    // On disk before the page shows the video queued; a record the file cannot take is not queued.
    if (!foundation::UserDefaults::standard().writeNow()) {
        foundation::log("cache: the video " + videoId + " is not queued: the queue cannot be stored");
        // Taken out again so that the queue in memory does not hold a video that the stored one
        // lacks.
        s.removeRecord(videoId);
        return false;
    }
    if (starts) {
        // Allowed to use the address the model came with; a model without one asks for it in
        // begin().
        begin(record, true);
    } else {
        changed(videoId);
        run();
    }
    return true;
}

// Adds the videos that are not queued, stored or repeated, in their given order, and returns how
// many were added. It starts nothing; beginWaitingDownload() does that.
std::size_t DownloadEngine::readyDownloadVideoModelsWithVideoListModels(const std::vector<VideoListModel>& videos) {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = state();
    const DownloadQueue& queue = s.queue();
    // The older-format finished list is read once for the whole batch.
    std::unordered_set<std::string> finished;
    for (const foundation::Json& entry : ZRDownloadView::storedFinishedList()) {
        if (std::string id = ZRDownloadView::entryId(entry); !id.empty()) finished.insert(std::move(id));
    }
    std::vector<DownVideoModel> records;
    // Catches an id that comes twice in one batch, since the queue does not change until the loop
    // is over.
    std::unordered_set<std::string> taken;
    for (const VideoListModel& video : videos) {
        DownVideoModel record;
        record.videoId = video.video_id;
        record.videoTitle = video.video_title;
        record.videoImage = "nil";
        record.videoSize = DownloadUrlModel::sizeText(static_cast<float>(video.video_size));
        record.takeCatalogue(video);
        record.hasDownLoaded = false;
        record.setState(DownloadState::Waiting);
        if (!namesFile(record, "cache")) continue;
        const std::string& id = *record.videoId;
        if (queue.contains(id) || taken.contains(id) || finished.contains(id) ||
            storedVideos_->hasDownloadedVideoWithVideoId(id))
            continue;
        // Must come before the move below: id refers into record, and the set takes its own copy.
        taken.insert(id);
        records.push_back(std::move(record));
    }
    if (records.empty()) return 0;
    s.addRecords(records);
    // One added video is named; several are announced together with the empty id.
    changed(records.size() == 1 ? *records.front().videoId : std::string());
    return records.size();
}

void DownloadEngine::beginWaitingDownload() {
    VELLORA_CHECK_MAIN_THREAD();
    run();
}

// While awaitingQueue_ is set, run() returns early and resumeAtLaunch() notes that it was asked
// for. queueRead() makes up for both.
void DownloadEngine::readQueueAhead() {
    VELLORA_CHECK_MAIN_THREAD();
    awaitingQueue_ = state().readQueueAhead([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->queueRead();
    });
}

void DownloadEngine::queueRead() {
    if (!awaitingQueue_) return;
    awaitingQueue_ = false;
    // Clears the note as it reads it. resumeAtLaunch() ends by running the queue, so it takes the
    // place of run() here.
    if (std::exchange(resumeAsked_, false)) return resumeAtLaunch();
    run();
}

// Brings queue, table and folder into agreement: files of queued videos are recorded, videos
// paused for space are looked at again, rows without a file are removed, and files without a row
// are recorded or removed. After that the queue starts.
void DownloadEngine::resumeAtLaunch() {
    VELLORA_CHECK_MAIN_THREAD();
    if (awaitingQueue_) {
        resumeAsked_ = true;
        return;
    }
    std::error_code ec;
    if (ownFolder()) {
        // One listing of the folder in place of a look for each queued video's file.
        std::unordered_set<std::string> files;
        for (const auto& entry : fs::directory_iterator(DownloadFiles::downloadFolder(), ec)) {
            if (entry.symlink_status(ec).type() == fs::file_type::regular)
                files.insert(entry.path().filename().string());
        }
        const DownloadQueue queued = state().queue();
        for (const DownVideoModel& record : queued) {
            const std::string videoId = record.videoId.value_or("");
            // A partial file moved just now is not in the listing made above, so its result is
            // kept separately.
            const bool whole = finishWholePartial(videoId);
            const auto file = DownloadFiles::videoFilePath(videoId);
            if (file && (whole || files.contains(file->filename().string()))) takeFinishedFile(videoId);
        }
    }
    retryWhereSpaceIsBack();
    // Without a folder of the app's own, missing files prove nothing, so the table is left as it
    // is.
    if (!ownFolder()) return lookForServerNow();
    // A row whose file is gone (the process ended while deleting) lists a video that cannot play.
    for (const DownVideoModel& row : storedVideos_->getDownloadedVideos().value_or(DownloadedVideoDao::Videos())) {
        const std::string videoId = row.videoId.value_or("");
        const auto file = DownloadFiles::videoFilePath(videoId);
        if (!file || fs::exists(fs::symlink_status(*file, ec))) continue;
        foundation::log("downloaded videos: the row of " + videoId + " without its file removed");
        if (!storedVideos_->delDataDownloadedVideoWithVideoid(videoId))
            foundation::log("cannot remove the row of " + videoId);
    }
    // A file without its row (a database made afresh) is recorded if it plays, else removed.
    for (const auto& entry : fs::directory_iterator(DownloadFiles::downloadFolder(), ec)) {
        const fs::path file = entry.path();
        // Links and files with another ending are left where they are.
        if (file.extension() != ".mov" || !fs::is_regular_file(fs::symlink_status(file, ec))) continue;
        const std::string videoId = file.stem().string();
        // The id read from the name has to lead back to the same path. A file that fails this, or
        // whose video is queued or stored, is not touched.
        if (DownloadFiles::videoFilePath(videoId) != file || isQueued(videoId) || isStored(videoId)) continue;
        if (!recordFoundFile(videoId, file)) {
            foundation::log("download folder: the file of no video " + videoId + " removed");
            fs::remove(file, ec);
        }
    }
    lookForServerNow();
}

// Records a file that has no row, first with the id and size the file itself gives, then with what
// the service's reply adds. The row therefore exists even if no reply comes.
bool DownloadEngine::recordFoundFile(const std::string& videoId, const fs::path& file) {
    if (const auto problem = media::mediaFileProblem(file)) {
        foundation::log("download folder: the file of " + videoId + " is refused: " + *problem);
        return false;
    }
    std::error_code ec;
    DownVideoModel record;
    record.videoId = videoId;
    record.hasDownLoaded = true;
    record.downloadSize = static_cast<float>(fs::file_size(file, ec));
    record.videoSize = DownloadUrlModel::sizeText(record.downloadSize);
    if (!storedVideos_->insertDataForDownloadedTable(record)) return false;
    foundation::log("download folder: the file of " + videoId + " recorded");
    // Its unit, grade and subject come from the service's address reply when it answers.
    auto provider = std::make_shared<GetDownloadUrlProvider>();
    provider->video_id = videoId;
    provider->current_url = "";
    catalogueRequests_[videoId] = provider;  // held until its reply
    provider->requestGetDownloadUrlHandler(
        [weak = weak_from_this(), record](foundation::Result<DownloadUrlModel> reply) mutable {
            const auto self = weak.lock();
            if (!self) return;
            self->catalogueRequests_.erase(*record.videoId);
            // The video may have been deleted while the request was out, and a late reply must not
            // bring its row back.
            if (!reply.ok() || !self->storedVideos_->hasDownloadedVideoWithVideoId(*record.videoId)) return;
            record.fillMissingCatalogue(reply.value());
            if (!self->storedVideos_->delDataDownloadedVideoWithVideoid(*record.videoId) ||
                !self->storedVideos_->insertDataForDownloadedTable(record))
                foundation::log("cannot fill the catalogue of the found video " + *record.videoId);
            self->changed(*record.videoId);
        });
    return true;
}

// A video counts as stored if either the database or the older-format finished list has it.
bool DownloadEngine::isStored(const std::string& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    if (storedVideos_->hasDownloadedVideoWithVideoId(videoId)) return true;
    return ZRDownloadView::indexOfId(ZRDownloadView::storedFinishedList(), videoId) >= 0;
}

bool DownloadEngine::isQueued(const std::string& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    return state().queue().contains(videoId);
}

bool DownloadEngine::queueIsEmpty() {
    VELLORA_CHECK_MAIN_THREAD();
    return state().queue().empty();
}

void DownloadEngine::signOut() {
    VELLORA_CHECK_MAIN_THREAD();
    DownloadQueue::removeStored();
    dropQueue();
}

// Stops all running work but keeps the queue for one account, until settleHold() sees who signs in
// next.
void DownloadEngine::holdQueueFor(const std::string& userId) {
    VELLORA_CHECK_MAIN_THREAD();
    // An empty id could match no later sign-in, so the queue is dropped, unless a hold for a known
    // account already stands.
    if (userId.empty()) {
        if (heldFor_.empty()) signOut();  // no account to wait for
        return;
    }
    stopTransfers();
    heldFor_ = userId;
    // Stored so that the hold lasts over a restart; the constructor reads it back.
    foundation::UserDefaults::standard().setString(kHeldForKey, userId);
    changed();
}

// While nobody is signed in the hold stays. Another account drops the queue, and the account it
// waits for gets the queue back and running.
void DownloadEngine::settleHold() {
    if (heldFor_.empty()) return;
    const std::string signedIn = UserSession::storedUserId();
    if (signedIn.empty()) return;
    if (signedIn != heldFor_) {
        foundation::log("downloads: another account signed in; the held queue is dropped");
        return signOut();
    }
    // Cleared before run(), which calls settleHold() again and would otherwise come back here
    // without end.
    heldFor_.clear();
    foundation::UserDefaults::standard().removeObjectForKey(kHeldForKey);
    changed();
    run();
}

void DownloadEngine::dropQueue() {
    VELLORA_CHECK_MAIN_THREAD();
    heldFor_.clear();
    foundation::UserDefaults::standard().removeObjectForKey(kHeldForKey);
    auto& s = state();
    // Done while the rows still exist, since they supply the ids that the partial files are found
    // by.
    for (const DownVideoModel& record : s.queue()) removePartial(record.videoId.value_or(""));
    s.setQueue({});
    // The transfers are taken out of the state first, so a late report from one no longer matches
    // in transferEnded() and is ignored.
    for (const Transfer& transfer : s.takeAllTransfers()) {
        transfer->cancel();
        std::error_code ec;
        fs::remove(transfer->temporaryPath(), ec);
    }
    progress_.clear();
    tries_.clear();
    retryAt_.clear();
    // Ends a wait for the server as well, so that the next queue does not start under it.
    serverAnswered();
    reasons_.clear();
    lengths_.clear();
    foundation::UserDefaults::standard().removeObjectForKey(kReasonsKey);
    foundation::UserDefaults::standard().removeObjectForKey(kLengthsKey);
    changed();
}

// Ends running work without a pause: the rows go back to Waiting with the bytes held, and a later
// run() takes them up again.
void DownloadEngine::stopTransfers() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = state();
    DownloadQueue held = s.queue();
    // Row numbers stay right because held is a copy whose rows are replaced in place.
    std::vector<std::size_t> stopped;
    bool paused = false;
    for (std::size_t row = 0; row < held.size(); ++row) {
        const std::string videoId = held[row].videoId.value_or("");
        if (!runs(videoId)) continue;
        if (const Transfer transfer = s.transferForVideoId(videoId)) {
            transfer->pause();  // its partial file stays for the foreground
            s.forgetTransfer(videoId);
            paused = true;
        }
        if (const auto asked = s.addressRequest(videoId)) s.endAddressRequest(videoId, asked.get());
        stopped.push_back(row);
    }
    // A stopped transfer writes the bytes it holds on the transfers' thread: the rows take the
    // partial files' sizes once it has (the process may end next).
    if (paused) awaitTransferThread();
    for (const std::size_t row : stopped) {
        DownVideoModel record = held[row];
        const std::string videoId = record.videoId.value_or("");
        record.setState(DownloadState::Waiting);  // starts again in the foreground
        record.downloadSize = static_cast<float>(bytesHeld(partialOf(videoId)));
        held.replaceAt(static_cast<std::ptrdiff_t>(row), record);
        // A transfer that had just completed its file is recorded by this later look instead of
        // being run again.
        takeFinishedFileLater(videoId);
    }
    progress_.clear();
    if (!stopped.empty()) s.setQueue(held);
    changed();
}

// Joins what the page, the detail record and the address reply know into one record. It sets no
// download state; enqueueDownVideoModel() decides that.
DownVideoModel DownloadEngine::videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                               const std::optional<std::string>& videoImage,
                                               const VideoDetailModel& detail, const DownloadUrlModel& address) const {
    VELLORA_CHECK_MAIN_THREAD();
    DownVideoModel record;
    record.videoId = videoId;
    record.videoTitle = videoTitle;
    // The page's picture is preferred; the detail's is used when that one is absent or empty.
    record.videoImage = videoImage && !videoImage->empty() ? videoImage : detail.video_image;
    record.videoUrl = address.download_url;
    record.videoSize = address.video_size();
    record.takeCatalogue(address);
    record.hasDownLoaded = false;
    return record;
}

DownloadedVideoDao& DownloadEngine::storedVideos() {
    VELLORA_CHECK_MAIN_THREAD();
    return *storedVideos_;
}

// Deletes the file first and the row just after success, so a file that could not be deleted keeps
// its row. A row that outlives its file is logged here, still counts as success and is cleared by
// resumeAtLaunch().
bool DownloadEngine::removeStoredVideo(const std::optional<std::string>& videoId) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!DownloadFiles::removeVideoFile(videoId)) return false;
    if (!storedVideos_->delDataDownloadedVideoWithVideoid(videoId.value_or("")))
        foundation::log("cannot remove the downloaded video " + videoId.value_or("") + " from the database");
    return true;
}

// True also when the insert fails because the video is already in the table.
bool DownloadEngine::recordStoredVideo(const DownVideoModel& record) {
    VELLORA_CHECK_MAIN_THREAD();
    return storedVideos_->insertDataForDownloadedTable(record) ||
           storedVideos_->hasDownloadedVideoWithVideoId(record.videoId.value_or(""));
}

const DownloadQueue& DownloadEngine::queue() {
    VELLORA_CHECK_MAIN_THREAD();
    return state().queue();
}

// Methods reach the shared state through here, which puts the main-thread check on that access.
ZRDownloadView& DownloadEngine::state() {
    VELLORA_CHECK_MAIN_THREAD();
    return *state_;
}

const ZRDownloadView& DownloadEngine::state() const {
    VELLORA_CHECK_MAIN_THREAD();
    return *state_;
}

foundation::Json DownloadEngine::olderFinishedList() const {
    VELLORA_CHECK_MAIN_THREAD();
    return ZRDownloadView::storedFinishedList();
}

std::string DownloadEngine::olderEntryId(const foundation::Json& entry) { return ZRDownloadView::entryId(entry); }

void DownloadEngine::keepOlderFinishedList(const foundation::Json& list) {
    VELLORA_CHECK_MAIN_THREAD();
    // The list is set first, because saving takes no argument and works on what the state holds.
    state().setDownFinishVideoModelArray(list);
    state().saveDownloadFinishVideoModel();
}
