#pragma once
// The download engine behind the base screen's download operations, and the one owner of the
// download flow: it holds the queue, the transfers and the address requests in flight (in its
// state, ZRDownloadView), downloads the queue one video at a time into the download folder and
// records each finished video in downloadVideo. What happens when a transfer ends is decided here
// alone (transferEnded), for its own transfers and for those the downloading screen arms.
//
// Everything is bound to a video's id, never to a position: an address is used only for the video
// it was fetched for, a transfer's end acts on the queue entry with its video's id and only while
// that transfer is still the video's own. A video starts (Downloading) when no other transfer
// executes; otherwise it is Waiting. After a success of the engine's own transfer the first
// waiting video goes next; a Paused one waits for the user. The downloading screen supplies its
// own choice of the next video (the row that moved up, when it waits).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/records/DownVideoModel.h"
#include "shell/ZRDownloadOperations.h"

class DownloadedVideoDao;
class GetDownloadUrlProvider;
struct DownloadUrlModel;
struct VideoDetailModel;
namespace foundation {
struct Error;
}
namespace net {
class DownloadOperation;
}

// The engine lives in a shared pointer (as installed): the handlers of its requests and transfers
// hold it until they have run.
class DownloadEngine : public ZRDownloadOperations, public std::enable_shared_from_this<DownloadEngine> {
public:
    // What the enqueuers show for a video whose id names no file of the download folder.
    static constexpr const char* kCannotCache = "该视频无法缓存";

    DownloadEngine();
    ~DownloadEngine() override;

    // The installed engine, when it is this one's kind (none otherwise).
    static std::shared_ptr<DownloadEngine> installed();

    // Makes the video's transfer (one per video) and starts it bound to this video.
    void beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    // Binds the head's own transfer to the head and starts it; nothing when the head has none.
    void autoDownloadAction(ZRBaseViewController& screen) override;
    void createnNewDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    void beginNextDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    void saveDownloadFinishVideoModel(ZRBaseViewController& screen) override;
    void saveDownloadingVideoModel(ZRBaseViewController& screen) override;
    // Replaces the queued entry at `index` when it has the record's id, else the entry with that
    // id; nothing is saved when there is none.
    void saveDownloadingWithVideoModel_Index(ZRBaseViewController& screen, const DownVideoModel& model,
                                             std::int64_t index) override;
    // A fresh, unstarted transfer in place of the video's old one (or inserted at `indexRow`), and
    // the record stored as paused.
    void newCreateDownRequestOperation_IndexRow(ZRBaseViewController& screen, const DownVideoModel& model,
                                                std::int64_t indexRow) override;
    // Reuses a stored non-empty address of a Downloading record, else asks the service; then the
    // head step for that video. A failed request shows its message and changes nothing.
    void baseRequestDownloadUrlWithDownloadVideoModel(ZRBaseViewController& screen,
                                                      const DownVideoModel& model) override;
    // The head step with the address the screen keeps (baseDownloadUrlModel) and the video it was
    // fetched for: writes it into that video's entry and starts the video unless another transfer
    // executes.
    void baseBeginDownloadAction(ZRBaseViewController& screen) override;

    bool enqueueDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    bool readyDownloadVideoModelWithVideoListModel(ZRBaseViewController& screen, const VideoListModel& video) override;
    void beginWaitingDownload(ZRBaseViewController& screen) override;
    bool isStored(const std::string& videoId) override;
    bool isQueued(const std::string& videoId) override;
    bool queueIsEmpty() override;

    void signOut() override;
    void dropQueue() override;
    void stopTransfers() override;

    // --- The flow's steps, shared with the downloading screen ---
    // What became of a video whose transfer ended.
    struct TransferEnd {
        enum class Outcome {
            None,      // not the video's own transfer any more, or the video left the queue
            Recorded,  // in downloadVideo; the video left the queue and its transfer the list
            Paused,    // a failure, or a database that refused it: paused with a fresh transfer
        };
        Outcome outcome = Outcome::None;
        DownVideoModel record;  // as it stands now
    };
    struct TransferEndHooks {
        // Runs once the queue changed, before the next video starts and the news is posted.
        std::function<void(const TransferEnd&)> shown;
        // After a success, the video that goes next, if any; without it, the first waiting video
        // while no other transfer executes (none without a screen).
        std::function<std::optional<DownVideoModel>()> next;
        // Starts the next video; without it, the engine's address step on the screen.
        std::function<void(const DownVideoModel&)> startNext;
        // The log line of a success names the video's title too.
        bool titled = false;
    };
    // The end of `transfer`, the transfer armed with `bound`'s video, `error` telling a failure: a
    // success records the video through the screen's table (the queued record, else `bound` when
    // the video has left the queue; another try, paused, when the database refuses a queued one),
    // removes it from the queue and its transfer from the list, starts the next video (see hooks)
    // and posts DownloadHasFinishedKey; a failure pauses a queued video with a fresh transfer and
    // the bytes its partial file holds, the fresh transfer marked refused (ZRDownloadView) when the
    // file was refused as not a video.
    TransferEnd transferEnded(ZRBaseViewController* screen, const DownVideoModel& bound,
                              net::DownloadOperation& transfer, const foundation::Error* error,
                              const TransferEndHooks& hooks);
    // Asks the service for the video's address; `then` gets the screen and the reply, unless a
    // newer request for the video or a dropped queue replaced this one. The request holds the
    // screen until its reply came. An error is shown on the screen and the queued video, unless
    // its transfer executes, is paused (a tap starts it again); `failed` then gets the screen and
    // the record as it stands.
    std::shared_ptr<GetDownloadUrlProvider> requestAddress(
        ZRBaseViewController& screen, const std::string& videoId,
        std::function<void(ZRBaseViewController& screen, DownloadUrlModel reply)> then,
        std::function<void(ZRBaseViewController& screen, const DownVideoModel& paused)> failed = nullptr);
    // Writes the reply's address into the video's queued record in `state`, with the catalogue
    // fields the record lacks (a video queued from a list that names no subject or grade), and
    // saves it; none when the video left the queue. `reply` is the one fetched for this video, or
    // an address alone.
    std::optional<DownVideoModel> takeAddress(const std::string& videoId, const DownloadUrlModel& reply,
                                              DownloadState state);
    // Cancels the video's transfer, removes its partial file, its queued record and its transfer.
    // Answers whether the video was downloading (its transfer executed).
    bool removeVideo(const std::string& videoId);

    // The queue record the video page fills for its video from its detail and the address reply.
    DownVideoModel videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                   const std::optional<std::string>& videoImage, const VideoDetailModel& detail,
                                   const DownloadUrlModel& address) const;

private:
    // The address step: reuses a stored non-empty address of a Downloading record, else asks the
    // service; the screen keeps the request, the address and its video's id. Then the head step.
    void addressStep(ZRBaseViewController& screen, const DownVideoModel& model);
    // Writes the reply (`takeAddress`) into the entry of `videoId` and starts that video unless
    // another transfer executes.
    void headStep(ZRBaseViewController& screen, const std::string& videoId, const DownloadUrlModel& reply);
    // Makes the video's transfer, binds it to the video and starts it.
    void begin(ZRBaseViewController& screen, const DownVideoModel& model);
    // Binds the transfer's ends to `record`'s video; a success is recorded through the screen.
    void arm(ZRBaseViewController& screen, const DownVideoModel& record,
             const std::shared_ptr<net::DownloadOperation>& transfer);

    std::unique_ptr<DownloadedVideoDao> storedVideos_;  // the stored test's table, opened once
};
