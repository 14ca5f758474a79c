#pragma once
// The one shared download state: the queue in memory (as last loaded or saved), the live
// transfers, and the older-format finished list. Main thread only.
//
// Each video has at most one transfer: making one for a video whose transfer executes keeps that
// one; otherwise the old transfer is dropped (cancelled when paused) and the new one takes its
// place in the list, continuing from its partial file. A video whose id names no file gets none.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/net/DownloadOperation.h"

class DownloadQueue;
struct DownVideoModel;

class ZRDownloadView {
public:
    using Transfer = std::shared_ptr<net::DownloadOperation>;
    using OperationMaker = std::function<Transfer(net::DownloadRequest request, std::filesystem::path target)>;

    static constexpr double kTransferTimeout = 3600.0;

    static ZRDownloadView& sharedInstance();
    // Drops the shared state (tests); the next sharedInstance() makes a fresh one. Also restores
    // the libcurl maker.
    static void resetShared();
    // Where transfers come from; an empty maker restores the libcurl operation.
    static void setOperationMaker(OperationMaker maker);

    // Creates the download folder when it is missing; reports nothing.
    void dataFilePath();
    // Makes the video's transfer, keeps it in downOperateion and appends it to the list (when it
    // is not there yet). Does not start it. None (nothing changed) for a video without a file path.
    Transfer downLoadVideoWithVideoModel(const DownVideoModel& model);
    Transfer createNewDownloadWithVideoModel(const DownVideoModel& model);
    // As above, but the transfer is not appended to the list.
    Transfer downLoadNextVideoWithVideoModel(const DownVideoModel& model);

    // The video's transfer under the one-per-video rule (see above), without the folder check and
    // without touching downOperateion; a new one only replaces an old one already listed.
    Transfer transferForVideoModel(const DownVideoModel& model);
    // The transfer last made or kept for the video, or none.
    Transfer transferForVideoId(const std::string& videoId) const;
    // The video a transfer was made for, "" when it is none of these.
    std::string videoIdOfTransfer(const Transfer& transfer) const;
    // Drops the video's transfer from the list and from the per-video record.
    void forgetTransfer(const std::string& videoId);
    // Every transfer held (listed, per video and the last made), once each; the state keeps none.
    std::vector<Transfer> takeAllTransfers();

    // The older-format finished list; a missing key (or a value that is not an array) reads as an
    // empty array.
    static foundation::Json storedFinishedList();
    // The videoId of an entry of that list ("" when it has none), and the position of the entry
    // of `videoId` in `list` (-1 when none, or when the id is empty).
    static std::string entryId(const foundation::Json& entry);
    static std::ptrdiff_t indexOfId(const foundation::Json& list, const std::string& videoId);
    // Saves the in-memory queue (DownloadQueue::save).
    void saveDownloadingVideoModel();
    // Writes downFinishVideoModelArray under downloadFinishedKey whatever its count, synchronised.
    void saveDownloadFinishVideoModel();

    Transfer downOperateion;                    // the transfer made last
    std::vector<Transfer> downOperateionArray;  // the live transfers
    // The in-memory queue, and the older-format finished list as a JSON array (each held apart so
    // this header needs only forward forms).
    DownloadQueue& queue() { return *queue_; }
    foundation::Json& downFinishVideoModelArray() { return *downFinishVideoModelArray_; }
    void setDownFinishVideoModelArray(const foundation::Json& records);

    ~ZRDownloadView();

private:
    ZRDownloadView();
    Transfer make(const DownVideoModel& model, bool listed);

    std::unique_ptr<DownloadQueue> queue_;
    std::unique_ptr<foundation::Json> downFinishVideoModelArray_;

    std::map<std::string, Transfer> transfers_;  // by videoId
};
