#pragma once
// The download engine, the one owner of the download flow: it holds the queue, the transfers and
// the address requests in flight (in its state, ZRDownloadView, a member that goes with the engine:
// no other object of the process holds them), and it alone starts, pauses,
// resumes and removes videos, chooses the one that goes next and records each finished video in
// downloadVideo. No screen takes part in its operations: screens ask it, send it the student's
// taps, and observe it through two notifications (DownloadQueueChangedKey after every change of
// the queue, DownloadProgressKey as bytes arrive).
//
// One video downloads at a time by the engine's own choice: whenever nothing runs (no transfer
// executes and no address is asked for) and the device has a network, the first waiting video
// starts; a video the student starts by a tap runs at once, beside the one running. A paused video
// waits for a tap: the student paused it (it stays paused across a restart), or it failed for a
// reason of its own (reasonOf names it, also after a restart) and the next waiting video took its
// turn.
//
// The two-day rule's sign-out holds the queue: nothing starts until the same account signs in
// again (another account's sign-in drops it).
//
// What is not the student's choice interrupts a video without pausing it: it waits and starts
// again by itself from the bytes it holds. A loss of the network holds the whole queue until the
// network is back; going to the background until the foreground; the end of the process until the
// next start (the application calls resumeAtLaunch). A failure of the server (an error
// status of 500 and above, a refused or reset connection, a transfer that received nothing for
// kTransferTimeout) is tried again after each wait of kRetryWaits, the next waiting video going
// meanwhile, and then stands paused with kServerError. A server that cannot be reached at all (no
// connection made) holds the whole queue as a lost network does, its video waiting with its tries
// kept: the queue asks the server again after a wait growing from kAwayFirstWait to
// kAwayLongestWait, and at once on a network change, the foreground and a start, which also give
// each video paused with kServerError its tries again. A video that could not be written stands
// paused with kNoSpace until the disk has room again: the free space is looked at every
// kSpaceCheckWait, and once it has grown since the failure (at a start: at once) and holds the rest
// of the video's file (kSpaceFloor when its length is unknown), the video waits for its turn again.
//
// A complete file in the download folder is always recorded, whatever stopped its transfer after
// its last byte: it is taken up a moment after a pause or an interruption, before its video starts
// again, and at the next start.
//
// Everything is bound to a video's id, never to a position: an address is used only for the video
// it was fetched for, and a transfer's end acts on the queue entry with its video's id only while
// that transfer is still the video's own.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/records/DownVideoModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRDownloadOperations.h"

class DownloadQueue;
class DownloadedVideoDao;
class GetDownloadUrlProvider;
class ZRDownloadView;
struct DownloadUrlModel;
struct VideoDetailModel;
namespace foundation {
struct Error;
}
namespace net {
class DownloadOperation;
}

// Posted (by the engine, no object) after any change of the queue or of a queued video's state;
// userInfo {"videoId"}: the video, "" for the whole queue.
inline constexpr char DownloadQueueChangedKey[] = "DownloadQueueChangedKey";
// Posted as a running video's bytes arrive; userInfo {"videoId", "bytes", "length"}: the bytes of
// its file held so far and the whole file's length (0: unknown).
inline constexpr char DownloadProgressKey[] = "DownloadProgressKey";

class DownloadEngine : public ZRDownloadOperations, public std::enable_shared_from_this<DownloadEngine> {
public:
    // What the enqueuers show for a video whose id names no file of the download folder.
    static constexpr const char* kCannotCache = "该视频无法缓存";
    // What the video page shows for a video the queue could not hold on disk (a full disk).
    static constexpr const char* kNotQueued = "缓存列表无法保存，未能加入缓存";
    // Why a video stands paused when it failed for a reason of its own.
    static constexpr const char* kRefusedFile = "文件无效";
    static constexpr const char* kBadAddress = "地址无效";
    static constexpr const char* kServerError = "服务器错误";
    static constexpr const char* kNoSpace = "空间不足";
    // The waits before the tries again of a video the server failed, one after another.
    static constexpr double kRetryWaits[] = {5.0, 30.0, 120.0};
    // The waits before the queue asks a server that could not be reached again: the first, doubled
    // after each look that finds it away, up to the longest.
    static constexpr double kAwayFirstWait = 2.0;
    static constexpr double kAwayLongestWait = 30.0;
    // Seconds between looks at the free space while a video stands paused with kNoSpace.
    static constexpr double kSpaceCheckWait = 10.0;
    // The free bytes a video of unknown length needs before it starts again.
    static constexpr std::uint64_t kSpaceFloor = 1u << 20;
    // Seconds after a stop before a file its transfer may have moved meanwhile is looked for.
    static constexpr double kSettleTime = 1.0;
    // The defaults key of the reasons of the paused videos: an object of texts by video id.
    static constexpr const char* kReasonsKey = "downloadPauseReasonKey";
    // The defaults key of the file lengths the transfers' replies announced, by video id.
    static constexpr const char* kLengthsKey = "downloadFileLengthKey";
    // The defaults key of the account whose next sign-in the held queue waits for: a text.
    static constexpr const char* kHeldForKey = "downloadQueueHeldForKey";

    DownloadEngine();
    ~DownloadEngine() override;

    // The installed engine, when it is this one's kind (none otherwise).
    static std::shared_ptr<DownloadEngine> installed();

    // Every call below is the main thread's: one from another thread stops the program (a check).

    // --- The enqueuers' and the application's (see ZRDownloadOperations.h) ---
    // Queues the filled record and starts it at once when nothing runs; else it waits. A record
    // the store's file cannot take is not queued (false): what the page says is queued is on disk.
    bool enqueueDownVideoModel(const DownVideoModel& model) override;
    std::size_t readyDownloadVideoModelsWithVideoListModels(const std::vector<VideoListModel>& videos) override;
    // Starts the next video when nothing runs (see above).
    void beginWaitingDownload() override;
    bool isStored(const std::string& videoId) override;
    bool isQueued(const std::string& videoId) override;
    bool queueIsEmpty() override;
    void resumeAtLaunch() override;
    void readQueueAhead() override;
    void signOut() override;
    void holdQueueFor(const std::string& userId) override;
    // The account whose sign-in the held queue waits for; "" when the queue is not held.
    const std::string& heldFor() const { return heldFor_; }
    void dropQueue() override;
    void stopTransfers() override;

    // --- The student's taps ---
    // Pauses a running video (its partial file kept) and lets the next waiting one start.
    void pauseVideo(const std::string& videoId);
    // Starts a queued video that does not run, now, from the bytes it holds; its reason goes.
    void startVideo(const std::string& videoId);
    // Cancels the video's transfer and removes its partial file and its queued record; the next
    // waiting video starts when nothing runs.
    void removeVideo(const std::string& videoId);

    // --- Stored videos: the screens list, remove and record them through the engine ---
    // The table of stored videos (downloadVideo), the one the engine records finished videos in.
    DownloadedVideoDao& storedVideos();
    // Removes a stored video, the way every screen that deletes one does: its file, then its row.
    // False, the row kept, when the file could not be removed; a row that cannot be removed is
    // logged.
    bool removeStoredVideo(const std::optional<std::string>& videoId);
    // Records a video whose file is in place (an entry of the older list): true when it is stored,
    // now or before.
    bool recordStoredVideo(const DownVideoModel& record);

    // The queue as it stands, for the screens that list it.
    const DownloadQueue& queue();
    // The finished list of an earlier version (entries of a video id and its record's fields), as
    // stored; an entry's video id ("" when it has none); the list replaced and written out.
    foundation::Json olderFinishedList() const;
    static std::string olderEntryId(const foundation::Json& entry);
    void keepOlderFinishedList(const foundation::Json& list);

    // The engine's own state, for the console's checks and the tests that look inside it; screens
    // use the doors above.
    ZRDownloadView& internalState() { return state(); }

    // --- What the rows show ---
    // Whether the video's transfer executes or its address is asked for.
    bool runs(const std::string& videoId) const;
    // Why a paused video failed; "" when it has no reason (the student paused it).
    std::string reasonOf(const std::string& videoId) const;
    // The bytes the running video's file holds and the file's length, as last reported.
    struct Progress {
        std::int64_t bytes = 0;
        std::int64_t length = 0;
    };
    std::optional<Progress> progressOf(const std::string& videoId) const;
    // The whole file's length a transfer of the video announced; 0 when none did.
    std::int64_t lengthOf(const std::string& videoId) const;

    // The queue record the video page fills for its video from its detail and the address reply.
    DownVideoModel videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                   const std::optional<std::string>& videoImage, const VideoDetailModel& detail,
                                   const DownloadUrlModel& address) const;

    // The reason a failure gives its video at once; none for an interruption (the network, the
    // server, a transfer cut off), which is tried again.
    static std::optional<std::string> failureReason(const foundation::Error& error);

private:
    ZRDownloadView& state();
    const ZRDownloadView& state() const;
    // Starts the next video unless something runs: the first record left downloading (the head of
    // a restarted queue, with its stored address), else the first waiting one. Any other record
    // left downloading with nothing running waits.
    void run();
    bool anyRuns() const;
    // Marks the video downloading and starts it: with its stored address when `reuseAddress` and
    // it has one, else with a fresh one.
    void begin(const DownVideoModel& record, bool reuseAddress);
    void requestAddress(const std::string& videoId);
    // Makes the video's transfer, binds its ends and progress to the video and starts it.
    void transfer(const DownVideoModel& record);
    void transferEnded(const DownVideoModel& bound, net::DownloadOperation& transfer, const foundation::Error* error);
    void transferProgressed(const std::string& videoId, net::DownloadOperation& transfer, std::int64_t bytes,
                            std::int64_t length);
    // The queued record paused with the bytes held and `reason` ("" none), saved and announced.
    void pauseRecord(DownVideoModel record, std::int64_t bytesHeld, const std::string& reason);
    // The queued record interrupted, holding `bytesHeld`: it waits for the network, or for its
    // next try (see above).
    void interrupt(DownVideoModel record, std::int64_t bytesHeld);
    // Records the complete file of a queued video that does not run as its transfer's success
    // would (a file moved after its transfer was stopped, or before the process ended); removes a
    // file that the media check refuses. Answers whether it recorded one.
    bool takeFinishedFile(const std::string& videoId);
    // A partial file that holds the whole length its reply announced (the process ended between
    // the last byte and the move) is checked and moved into place without asking the server again;
    // one the check refuses is removed. Answers whether the file is in place.
    bool finishWholePartial(const std::string& videoId);
    void setLength(const std::string& videoId, std::int64_t length);
    // Records a file of the download folder that has no row and no queued record, if it plays,
    // then asks the service for its catalogue fields. Answers whether it recorded it.
    bool recordFoundFile(const std::string& videoId, const std::filesystem::path& file);
    // takeFinishedFile a moment after the video's transfer was stopped: a move already under way
    // ends meanwhile.
    void takeFinishedFileLater(const std::string& videoId);
    // The queued record stopped by a server that could not be reached, holding `bytesHeld`: it
    // waits with its tries kept, and the whole queue with it until the next look (see above).
    void serverAway(DownVideoModel record, std::int64_t bytesHeld);
    // A transfer reached its server: the queue no longer waits for it, and the wait starts anew.
    void serverAnswered();
    // Asks the server again now: the queue is no longer held for it, and each video paused with
    // kServerError waits for its turn again with its tries back.
    void lookForServerNow();
    // A timer for the earliest next try.
    void scheduleRetry();
    // While a video stands paused with kNoSpace, a timer for the next look at the free space.
    void watchSpace();
    // Each video paused with kNoSpace whose file now has room (see above) waits for its turn again.
    void retryWhereSpaceIsBack();
    void forgetTries(const std::string& videoId);
    void setReason(const std::string& videoId, const std::string& reason);
    bool isInstalled() const;
    // The queue read ahead has been read: the resume asked meanwhile runs, else the queue goes on.
    void queueRead();
    // A held queue goes on when its account is signed in again and is dropped for another's.
    void settleHold();
    void changed(const std::string& videoId = {}) const;

    std::unique_ptr<ZRDownloadView> state_;             // the queue, the transfers, the address requests
    std::unique_ptr<DownloadedVideoDao> storedVideos_;  // the stored test's and the recorder's table
    std::map<std::string, Progress> progress_;          // by videoId, while it runs
    std::map<std::string, std::string> reasons_;        // by videoId, while it stands paused
    std::map<std::string, std::int64_t> lengths_;       // by videoId: the whole file's announced length
    std::map<std::string, int> tries_;                  // by videoId: the server's failures in a row
    std::map<std::string, double> retryAt_;             // by videoId: no start before this time
    std::map<std::string, std::shared_ptr<GetDownloadUrlProvider>> catalogueRequests_;  // of found files
    std::uint64_t retryTask_ = 0;                         // the run loop's timer of the next try
    std::map<std::string, std::uint64_t> freeAtFailure_;  // by videoId: the free bytes when it could not write
    std::uint64_t spaceTask_ = 0;                         // the run loop's timer of the next look at the space
    bool serverAway_ = false;                             // no connection to the server: the queue is held
    double awayWait_ = 0;                                 // the last wait before asking it again; 0 none
    std::uint64_t awayTask_ = 0;                          // the run loop's timer of the next look for it
    foundation::ObserverToken foregroundObserver_;
    foundation::ObserverToken networkObserver_;
    foundation::ObserverToken signInObserver_;
    std::string heldFor_;
    bool awaitingQueue_ = false;  // the stored queue is read ahead: nothing starts until it is read
    bool resumeAsked_ = false;    // resumeAtLaunch came while it was read
};
