/*
 * Tracks transfers, address requests and queue records by video id. A make call checks the id,
 * ensures the folder, then builds or keeps the video's transfer and may list it; starting it is
 * left to the caller. The id map, its inverse, the ordered list and the set of listed pointers
 * describe the same transfers, so they have to change together. Record edits first bring the
 * in-memory queue up to date by comparing change stamps, then save and note the new stamp, so the
 * state's own writes cause no reload.
 */
#include "download/ZRDownloadView.h"

#include <algorithm>
#include <future>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/providers/GetDownloadUrlProvider.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFile.h"
#include "shell/ZRKeys.h"

namespace {

// The operation maker goes with the process state.
ZRDownloadView::OperationMaker& maker() {
    static ZRDownloadView::OperationMaker m;
    // Being static, the reset is registered once, on the first call. It empties m, which sends
    // transferForVideoModel back to net::DownloadOperation::make.
    static const foundation::StateReset reset(
        "ZRDownloadView.maker", [] { m = nullptr; }, foundation::ProcessState::Stage::Objects);
    return m;
}

foundation::Json storedArray(const char* key) {
    foundation::Json value = foundation::UserDefaults::standard().arrayForKey(key);
    return value.is_array() ? value : foundation::Json::array();
}

std::uint64_t storedQueueStamp() {
    return foundation::UserDefaults::standard().changeStampOfKey(DownloadQueue::kStorageKey);
}

// At most one record of each video id.
bool idsOnce(const DownloadQueue& queue) {
    // Records without an id are skipped, so several of them pass; ids a, b, a fail at the third.
    std::unordered_set<std::string> seen;
    for (const auto& record : queue) {
        const std::string id = record.videoId.value_or("");
        if (!id.empty() && !seen.insert(id).second) return false;
    }
    return true;
}

}  // namespace

// queueStamp_ starts without a value, so the empty queue made here is replaced by the stored one
// on first use through storedQueue.
ZRDownloadView::ZRDownloadView()
    : queue_(std::make_unique<DownloadQueue>()),
      downFinishVideoModelArray_(std::make_unique<foundation::Json>(foundation::Json::array())) {}

// Defined here because deleting queue_ needs the full DownloadQueue type. If a read ahead is still
// running, destroying its std::async future waits for that thread.
ZRDownloadView::~ZRDownloadView() = default;

void ZRDownloadView::setOperationMaker(OperationMaker m) { maker() = std::move(m); }

void ZRDownloadView::dataFilePath() {
    if (!DownloadFiles::ensureDownloadFolder()) foundation::log("cannot make the download folder");
}

ZRDownloadView::OneFolderCheck::OneFolderCheck(ZRDownloadView& state) : state_(&state) { ++state_->folderCheckHolds_; }

ZRDownloadView::OneFolderCheck::~OneFolderCheck() {
    // Holds nest: with two alive, the first to go leaves the folder check valid, and the last
    // clears it so that the next make checks again.
    if (state_->folderCheckHolds_ > 0 && --state_->folderCheckHolds_ == 0) state_->folderChecked_ = false;
}

// --- Transfers ---

ZRDownloadView::Transfer ZRDownloadView::transferForVideoId(const std::string& videoId) const {
    auto it = transfers_.find(videoId);
    return it == transfers_.end() ? nullptr : it->second;
}

std::string ZRDownloadView::videoIdOfTransfer(const Transfer& transfer) const {
    const auto it = videoIdOf_.find(transfer.get());
    return it == videoIdOf_.end() ? std::string() : it->second;
}

// Comparing the two sizes catches a pointer set and list that have drifted apart, without walking
// the list.
bool ZRDownloadView::listableOnce(const Transfer& transfer) const {
    const std::string id = videoIdOfTransfer(transfer);
    return !id.empty() && transferForVideoId(id) == transfer && !listed_.contains(transfer.get()) &&
           listed_.size() == downOperateionArray_.size();
}

std::ptrdiff_t ZRDownloadView::indexOfTransfer(const Transfer& transfer) const {
    // The set answers for unlisted transfers, so the linear search runs only for listed ones.
    if (!transfer || !listed_.contains(transfer.get())) return -1;
    const auto it = std::find(downOperateionArray_.begin(), downOperateionArray_.end(), transfer);
    return it == downOperateionArray_.end() ? -1 : it - downOperateionArray_.begin();
}

bool ZRDownloadView::anyExecuting(const std::string& exceptVideoId) const {
    for (const auto& transfer : downOperateionArray_) {
        if (transfer->isExecuting() && (exceptVideoId.empty() || videoIdOfTransfer(transfer) != exceptVideoId)) {
            return true;
        }
    }
    return false;
}

void ZRDownloadView::listTransferAt(const Transfer& transfer, std::ptrdiff_t index) {
    if (!transfer || listed_.contains(transfer.get())) return;
    // An index equal to the size appends: with three listed, 3 adds at the end and 4 does nothing.
    if (index < 0 || static_cast<std::size_t>(index) > downOperateionArray_.size()) return;
    VELLORA_CHECK(listableOnce(transfer));
    downOperateionArray_.insert(downOperateionArray_.begin() + index, transfer);
    listed_.insert(transfer.get());
}

void ZRDownloadView::forgetTransfer(const std::string& videoId) {
    // This copy keeps the object alive while the containers let go of it. Nothing is cancelled
    // here, and downOperateion_ may still hold the transfer afterwards.
    const Transfer transfer = transferForVideoId(videoId);
    if (!transfer) return;
    transfers_.erase(videoId);
    refused_.erase(videoId);
    videoIdOf_.erase(transfer.get());
    if (listed_.erase(transfer.get()) > 0) std::erase(downOperateionArray_, transfer);
}

std::vector<ZRDownloadView::Transfer> ZRDownloadView::takeAllTransfers() {
    std::vector<Transfer> all = std::move(downOperateionArray_);
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    downOperateionArray_.clear();
    listed_.clear();
    for (auto& [id, transfer] : transfers_) all.push_back(transfer);
    if (downOperateion_) all.push_back(downOperateion_);
    transfers_.clear();
    refused_.clear();
    videoIdOf_.clear();
    downOperateion_ = nullptr;
    addressRequests_.clear();
    // Listed transfers keep their order and come first. With A and B listed and C made last but
    // unlisted, the gathered A, B, A, B, C, C becomes A, B, C.
    std::vector<Transfer> once;
    std::unordered_set<const net::DownloadOperation*> seen;
    for (auto& transfer : all) {
        if (transfer && seen.insert(transfer.get()).second) once.push_back(transfer);
    }
    return once;
}

void ZRDownloadView::markRefused(const std::string& videoId) {
    if (const Transfer transfer = transferForVideoId(videoId)) refused_[videoId] = transfer;
}

bool ZRDownloadView::isRefused(const std::string& videoId) const {
    const auto it = refused_.find(videoId);
    if (it == refused_.end()) return false;
    // The mark is a weak pointer, so it neither keeps a dropped transfer alive nor applies to a
    // successor: the marked object must still be the video's own and still be ready.
    const Transfer marked = it->second.lock();
    return marked && marked == transferForVideoId(videoId) && marked->isReady();
}

void ZRDownloadView::clearRefused(const std::string& videoId) { refused_.erase(videoId); }

ZRDownloadView::Transfer ZRDownloadView::transferForVideoModel(const DownVideoModel& model) {
    // A path is also taken as proof that videoId has a value, since the lines below dereference it
    // without a test.
    const auto target = DownloadFiles::videoFilePath(model.videoId);
    if (!target) return nullptr;
    Transfer old = transferForVideoId(*model.videoId);
    // An executing transfer is kept even if the model now carries a different address; the new
    // address is not used.
    if (old && old->isExecuting()) return old;

    // A page or a file that is not media is a failed transfer, never a stored video.
    net::DownloadRequest request{model.videoUrl.value_or(""), kTransferTimeout, &media::mediaFileProblem};
    Transfer made =
        maker() ? maker()(std::move(request), *target) : net::DownloadOperation::make(std::move(request), *target);
    transfers_[*model.videoId] = made;
    refused_.erase(*model.videoId);
    videoIdOf_[made.get()] = *model.videoId;
    if (old) {
        // The inverse map is keyed by raw pointer, so the old entry must go before the object is
        // freed, or a later transfer at the same address could be taken for this video's.
        videoIdOf_.erase(old.get());
        if (listed_.erase(old.get()) > 0) {
            // The replacement keeps its place: A, B, C becomes A, B2, C. Because it is already in
            // listed_, a following listTransferAt does not add it again.
            std::replace(downOperateionArray_.begin(), downOperateionArray_.end(), old, made);
            listed_.insert(made.get());
        }
        // Cancelled last, when the id map and the list already name the new transfer.
        if (old->isPaused()) old->cancel();
    }
    return made;
}

ZRDownloadView::Transfer ZRDownloadView::make(const DownVideoModel& model, bool listed) {
    if (!DownloadFiles::namesFile(model.videoId)) return nullptr;
    if (!folderChecked_) {
        dataFilePath();
        // Remembered only under a OneFolderCheck: twenty transfers made under one check the folder
        // once, without it twenty times.
        folderChecked_ = folderCheckHolds_ > 0;
    }
    Transfer transfer = transferForVideoModel(model);
    downOperateion_ = transfer;
    if (listed) listTransferAt(transfer, static_cast<std::ptrdiff_t>(downOperateionArray_.size()));
    return transfer;
}

ZRDownloadView::Transfer ZRDownloadView::downLoadVideoWithVideoModel(const DownVideoModel& model) {
    return make(model, true);
}

ZRDownloadView::Transfer ZRDownloadView::createNewDownloadWithVideoModel(const DownVideoModel& model) {
    return make(model, true);
}

ZRDownloadView::Transfer ZRDownloadView::downLoadNextVideoWithVideoModel(const DownVideoModel& model) {
    return make(model, false);
}

// --- Address requests ---

std::shared_ptr<GetDownloadUrlProvider> ZRDownloadView::addressRequest(const std::string& videoId) const {
    const auto it = addressRequests_.find(videoId);
    return it == addressRequests_.end() ? nullptr : it->second;
}

void ZRDownloadView::setAddressRequest(const std::string& videoId, std::shared_ptr<GetDownloadUrlProvider> request) {
    addressRequests_[videoId] = std::move(request);
}

void ZRDownloadView::endAddressRequest(const std::string& videoId, const GetDownloadUrlProvider* request) {
    const auto it = addressRequests_.find(videoId);
    // Identity is compared because a request may have been replaced: if R2 took the place of R1,
    // the end of R1 leaves R2 registered.
    if (it != addressRequests_.end() && it->second.get() == request) addressRequests_.erase(it);
}

// --- The queue ---

struct ZRDownloadView::QueueAhead {
    std::future<DownloadQueue> queue;
    std::uint64_t stamp = 0;  // the key's change stamp when the read began
};

bool ZRDownloadView::readQueueAhead(std::function<void()> read) {
    auto text = foundation::UserDefaults::standard().storedTextOfKey(DownloadQueue::kStorageKey);
    const std::uint64_t stamp = storedQueueStamp();
    // Nothing starts without stored text, while an earlier read is pending, or when the queue in
    // memory already matches the stamp.
    if (!text || queueAhead_ || queueStamp_ == stamp) return false;
    queueAhead_ = std::make_unique<QueueAhead>();
    queueAhead_->stamp = stamp;
    // The loop waits for the read as for an answer: a skipping clock stands still meanwhile.
    auto work = foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands);
    // The lambda owns its text and does not capture this, so parsing touches no member of the
    // state.
    queueAhead_->queue = std::async(std::launch::async,
                                    [text = std::move(text), read = std::move(read), work = std::move(work)]() mutable {
                                        DownloadQueue queue = DownloadQueue::fromStoredText(*text);
                                        // Posted before the outside work is released, so the loop
                                        // already has the callback when it stops waiting. The
                                        // callback may run just before the result is ready;
                                        // storedQueue then waits in get().
                                        foundation::RunLoop::main().post(std::move(read));
                                        work.release();
                                        return queue;
                                    });
    return true;
}

DownloadQueue& ZRDownloadView::storedQueue() {
    const std::uint64_t stamp = storedQueueStamp();
    if (queueAhead_) {
        // Taken once read (waiting for it), unless the stored queue was changed meanwhile.
        DownloadQueue read = queueAhead_->queue.get();
        // A read begun at stamp 7 is adopted if the key is still at 7. At 8 it is dropped and,
        // unless queueStamp_ is already 8, the load below runs.
        if (queueAhead_->stamp == stamp) {
            *queue_ = std::move(read);
            queueStamp_ = stamp;
        }
        queueAhead_.reset();
    }
    if (queueStamp_ != stamp) {
        *queue_ = DownloadQueue::load();
        queueStamp_ = stamp;
    }
    return *queue_;
}

const DownloadQueue& ZRDownloadView::queue() { return storedQueue(); }

void ZRDownloadView::setQueue(const DownloadQueue& queue) {
    VELLORA_CHECK(idsOnce(queue));
    *queue_ = queue;
    // The whole queue is replaced, so the stored one is not loaded first. Saving also records the
    // new stamp, by which a read ahead still pending can be recognised as outdated.
    saveDownloadingVideoModel();
}

void ZRDownloadView::addRecord(const DownVideoModel& record) { addRecords({record}); }

void ZRDownloadView::addRecords(const std::vector<DownVideoModel>& records) {
    DownloadQueue& queue = storedQueue();
    queue.reserve(queue.size() + records.size());
    for (const DownVideoModel& record : records) {
        // Each record is checked after the previous ones were added, so a repeated id within the
        // batch is caught as well as one already queued.
        VELLORA_CHECK(!queue.contains(record.videoId.value_or("")));
        queue.add(record);
    }
    saveDownloadingVideoModel();
}

bool ZRDownloadView::putRecord(const DownVideoModel& record, std::ptrdiff_t row) {
    // Going through storedQueue applies the edit to the current stored content; when no record
    // matches, nothing is written.
    if (!storedQueue().update(record, row)) return false;
    saveDownloadingVideoModel();
    return true;
}

bool ZRDownloadView::removeRecord(const std::string& videoId) {
    if (!storedQueue().remove(videoId)) return false;
    saveDownloadingVideoModel();
    return true;
}

void ZRDownloadView::saveDownloadingVideoModel() {
    // Writes queue_ as it stands, without looking for a newer stored queue. The callers in this
    // class have just refreshed or replaced it.
    queue_->save();
    queueStamp_ = storedQueueStamp();
}

// --- The older-format finished list ---

void ZRDownloadView::setDownFinishVideoModelArray(const foundation::Json& records) {
    *downFinishVideoModelArray_ = records;
}

std::string ZRDownloadView::entryId(const foundation::Json& entry) {
    if (!entry.is_object()) return {};
    const auto it = entry.find("videoId");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::ptrdiff_t ZRDownloadView::indexOfId(const foundation::Json& list, const std::string& videoId) {
    // Entries without a string id read as "", so an empty videoId would match them if it were not
    // turned away here. With duplicates, the first position is returned.
    if (videoId.empty() || !list.is_array()) return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (entryId(list[i]) == videoId) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

foundation::Json ZRDownloadView::storedFinishedList() { return storedArray(downloadFinishedKey); }

// The list in memory starts empty and is not filled from the store by this class, so
// setDownFinishVideoModelArray has to come first, or the stored entries are replaced by an empty
// array.
void ZRDownloadView::saveDownloadFinishVideoModel() {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(downloadFinishedKey);
    defaults.setObject(downloadFinishedKey, downFinishVideoModelArray_->is_array() ? *downFinishVideoModelArray_
                                                                                   : foundation::Json::array());
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}
