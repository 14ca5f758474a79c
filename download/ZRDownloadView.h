#pragma once
// The download state, a member of the download engine (DownloadEngine), which alone changes it: the
// queue in memory, the live transfers, the address requests in flight and the older-format
// finished list. Each engine has its own; it goes with its engine. Main thread only.
//
// The queue is written through to the user defaults at each change (DownloadQueue::save: its
// records are made into JSON and written off the main thread). It is read from the store once (at a
// start on a thread of its own, readQueueAhead), and again only after something else wrote the
// store's key (a sign-out, the 2-day rule).
//
// Each video has at most one transfer: making one for a video whose transfer executes keeps that
// one; otherwise the old transfer is dropped (cancelled when paused) and the new one takes its
// place in the list, continuing from its partial file. A video whose id names no file gets none.
// A queued video id has at most one record. Both are checked (VELLORA_CHECK) where a transfer
// joins the list and where a record joins the queue, in constant time a transfer (the whole queue
// only when it is replaced at once).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/net/DownloadOperation.h"

class DownloadQueue;
class GetDownloadUrlProvider;
struct DownVideoModel;

class ZRDownloadView {
public:
    using Transfer = std::shared_ptr<net::DownloadOperation>;
    using OperationMaker = std::function<Transfer(net::DownloadRequest request, std::filesystem::path target)>;

    // Seconds a transfer may receive nothing before it ends (and is tried again).
    static constexpr double kTransferTimeout = 60.0;

    ZRDownloadView();
    ~ZRDownloadView();
    ZRDownloadView(const ZRDownloadView&) = delete;
    ZRDownloadView& operator=(const ZRDownloadView&) = delete;

    // Where every state's transfers come from; an empty maker (also after a process reset)
    // restores the libcurl operation.
    static void setOperationMaker(OperationMaker maker);

    // Creates the download folder when it is missing; reports nothing.
    void dataFilePath();
    // While one lives, the transfers the state makes share one check of the download folder, before
    // the first of them: a queue given its transfers at once checks it once. It must not outlive
    // the state.
    class OneFolderCheck {
    public:
        explicit OneFolderCheck(ZRDownloadView& state);
        ~OneFolderCheck();
        OneFolderCheck(const OneFolderCheck&) = delete;
        OneFolderCheck& operator=(const OneFolderCheck&) = delete;

    private:
        ZRDownloadView* state_;
    };
    // Makes the video's transfer, keeps it as downOperateion and appends it to the list (when it
    // is not there yet). Does not start it. None (nothing changed) for a video without a file path.
    Transfer downLoadVideoWithVideoModel(const DownVideoModel& model);
    Transfer createNewDownloadWithVideoModel(const DownVideoModel& model);
    // As above, but the transfer is not appended to the list.
    Transfer downLoadNextVideoWithVideoModel(const DownVideoModel& model);

    // --- Transfers ---
    // The video's transfer under the one-per-video rule (see above), without the folder check and
    // without touching downOperateion; a new one only replaces an old one already listed.
    Transfer transferForVideoModel(const DownVideoModel& model);
    // The transfer last made or kept for the video, or none.
    Transfer transferForVideoId(const std::string& videoId) const;
    // The video a transfer was made for, "" when it is none of these.
    std::string videoIdOfTransfer(const Transfer& transfer) const;
    // Lists the video's own transfer at `index` when the list does not hold it yet (nothing for an
    // index past the end).
    void listTransferAt(const Transfer& transfer, std::ptrdiff_t index);
    // Drops the video's transfer from the list and from the per-video record.
    void forgetTransfer(const std::string& videoId);
    // Every transfer held (listed, per video and the last made), once each; the state keeps none,
    // and no address request in flight either.
    std::vector<Transfer> takeAllTransfers();
    // The video's transfer was put in place of one whose file was refused (not a video). The mark
    // holds while that transfer is the video's and has not started: a new transfer for the video,
    // its start or forgetting it ends the mark.
    void markRefused(const std::string& videoId);
    bool isRefused(const std::string& videoId) const;
    void clearRefused(const std::string& videoId);

    // The transfer made last, the live transfers, and a transfer's place among them (-1: none).
    const Transfer& downOperateion() const { return downOperateion_; }
    const std::vector<Transfer>& downOperateionArray() const { return downOperateionArray_; }
    std::ptrdiff_t indexOfTransfer(const Transfer& transfer) const;
    // Whether a listed transfer executes, other than the video `exceptVideoId`'s.
    bool anyExecuting(const std::string& exceptVideoId = {}) const;

    // --- Address requests ---
    // The request in flight for the video's address, or none; a new one replaces the earlier.
    std::shared_ptr<GetDownloadUrlProvider> addressRequest(const std::string& videoId) const;
    void setAddressRequest(const std::string& videoId, std::shared_ptr<GetDownloadUrlProvider> request);
    bool anyAddressRequest() const { return !addressRequests_.empty(); }
    // Forgets the video's request when it is `request` (its reply has come).
    void endAddressRequest(const std::string& videoId, const GetDownloadUrlProvider* request);

    // --- The queue ---
    // The queue as stored.
    const DownloadQueue& queue();
    // Starts reading the stored queue on a thread of its own when the store holds it as its file's
    // text (at a start): `read` runs on the main loop once it is read, and a use of the queue before
    // then waits for it. Answers whether it started.
    bool readQueueAhead(std::function<void()> read);
    // Each change is saved at once. The queue in place of the old one (at most one record an id).
    void setQueue(const DownloadQueue& queue);
    // Appends a record of a video the queue does not hold.
    void addRecord(const DownVideoModel& record);
    // Appends records of videos the queue does not hold, saved once.
    void addRecords(const std::vector<DownVideoModel>& records);
    // Replaces the record with the same video id (the one at `row` when that row has the id);
    // false when there is none.
    bool putRecord(const DownVideoModel& record, std::ptrdiff_t row = -1);
    bool removeRecord(const std::string& videoId);
    // Saves the queue in memory (DownloadQueue::save).
    void saveDownloadingVideoModel();

    // --- The older-format finished list ---
    // The stored list; a missing key (or a value that is not an array) reads as an empty array.
    static foundation::Json storedFinishedList();
    // The videoId of an entry of that list ("" when it has none), and the position of the entry
    // of `videoId` in `list` (-1 when none, or when the id is empty).
    static std::string entryId(const foundation::Json& entry);
    static std::ptrdiff_t indexOfId(const foundation::Json& list, const std::string& videoId);
    // The list as the offline overview wants it stored, a JSON array.
    const foundation::Json& downFinishVideoModelArray() const { return *downFinishVideoModelArray_; }
    void setDownFinishVideoModelArray(const foundation::Json& records);
    // Writes downFinishVideoModelArray under downloadFinishedKey whatever its count, synchronised.
    void saveDownloadFinishVideoModel();

private:
    Transfer make(const DownVideoModel& model, bool listed);
    // The queue as stored: read again when the store's key changed since this state last read or
    // wrote it.
    DownloadQueue& storedQueue();
    // A transfer about to be listed is its video's one transfer and not listed yet: the list then
    // holds each video's one transfer once. Constant time.
    bool listableOnce(const Transfer& transfer) const;

    int folderCheckHolds_ = 0;    // OneFolderCheck objects alive
    bool folderChecked_ = false;  // the folder was checked while they live
    std::unique_ptr<DownloadQueue> queue_;
    std::optional<std::uint64_t> queueStamp_;  // the store's change stamp of the queue's key, as last seen
    struct QueueAhead;
    std::unique_ptr<QueueAhead> queueAhead_;  // the stored queue being read on its thread
    std::unique_ptr<foundation::Json> downFinishVideoModelArray_;

    Transfer downOperateion_;
    std::vector<Transfer> downOperateionArray_;
    std::map<std::string, Transfer> transfers_;                                       // by videoId
    std::unordered_map<const net::DownloadOperation*, std::string> videoIdOf_;        // the inverse
    std::unordered_set<const net::DownloadOperation*> listed_;                        // downOperateionArray_'s members
    std::map<std::string, std::shared_ptr<GetDownloadUrlProvider>> addressRequests_;  // by videoId
    std::map<std::string, std::weak_ptr<net::DownloadOperation>> refused_;            // marked transfers
};
