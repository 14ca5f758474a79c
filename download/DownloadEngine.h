#pragma once
// The download engine behind the base screen's download operations: it downloads the stored queue
// (DownloadQueue) one video at a time into the download folder and records each finished
// video in downloadVideo.
//
// Everything is bound to a video's id, never to a position: an address is used only for the video
// it was fetched for, a transfer's handlers act on the queue entry with their video's id (none
// left: they do nothing) and only while that transfer is still the video's own. A video starts
// (Downloading) when no other transfer executes; otherwise it is Waiting. After a success the
// first waiting video goes next; a Paused one waits for the user.
#include <optional>
#include <string>

#include "shell/ZRDownloadOperations.h"

struct DownloadUrlModel;
struct VideoDetailModel;

class DownloadEngine : public ZRDownloadOperations {
public:
    // Makes the video's transfer (one per video) and starts it bound to this video.
    void beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    // Binds the head's own transfer to the head and starts it; nothing when the head has none.
    void autoDownloadAction(ZRBaseViewController& screen) override;
    void createnNewDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    void beginNextDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    void saveDownloadFinishVideoModel(ZRBaseViewController& screen) override;
    void saveDownloadingVideoModel(ZRBaseViewController& screen) override;
    // Replaces the stored entry at `index` when it has the record's id, else the entry with that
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
    // Writes the screen's address into the entry of the video it was fetched for (`videoId`) and
    // starts that video unless another transfer executes.
    void baseBeginDownloadAction(ZRBaseViewController& screen) override;

    bool enqueueDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    bool readyDownloadVideoModelWithVideoListModel(ZRBaseViewController& screen, const VideoListModel& video) override;
    void beginWaitingDownload(ZRBaseViewController& screen) override;
    bool hasDownloadedVideoWithVideoId(ZRBaseViewController& screen, const std::string& videoId) override;
    bool hasDownloadingVideoWithVideoId(const std::string& videoId) override;

    void dropQueue() override;
    void stopTransfers() override;

    // The queue record the video page fills for its video from its detail and the address reply.
    static DownVideoModel videoPageRecord(const std::string& videoId, const std::string& videoTitle,
                                          const std::optional<std::string>& videoImage, const VideoDetailModel& detail,
                                          const DownloadUrlModel& address);
};
