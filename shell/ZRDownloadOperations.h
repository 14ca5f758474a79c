#pragma once
// The download engine's operations, carried by every base screen. The engine lives in download/
// and installs itself at start-up; the base screen forwards to it and never includes it. Without
// an engine installed the operations do nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/ProcessState.h"

struct DownVideoModel;
struct VideoListModel;
class ZRBaseViewController;

class ZRDownloadOperations {
public:
    virtual ~ZRDownloadOperations() = default;

    // Queue a video and start the queue.
    virtual void beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) = 0;
    // Load the stored queue and run its head.
    virtual void autoDownloadAction(ZRBaseViewController& screen) = 0;
    virtual void createnNewDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) = 0;
    virtual void beginNextDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) = 0;
    virtual void saveDownloadFinishVideoModel(ZRBaseViewController& screen) = 0;
    virtual void saveDownloadingVideoModel(ZRBaseViewController& screen) = 0;
    virtual void saveDownloadingWithVideoModel_Index(ZRBaseViewController& screen, const DownVideoModel& model,
                                                     std::int64_t index) = 0;
    virtual void newCreateDownRequestOperation_IndexRow(ZRBaseViewController& screen, const DownVideoModel& model,
                                                        std::int64_t indexRow) = 0;
    // Fetches a video's download address when the queued record has none.
    virtual void baseRequestDownloadUrlWithDownloadVideoModel(ZRBaseViewController& screen,
                                                              const DownVideoModel& model) = 0;
    virtual void baseBeginDownloadAction(ZRBaseViewController& screen) = 0;

    // --- Entries of the enqueuers ---
    // The video page's: queues the filled record (waiting behind a non-empty queue) and begins it
    // when the queue was empty. False when refused (no file name, already queued or stored).
    virtual bool enqueueDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) = 0;
    // The unit picker's: queues the video as waiting, without an address. False when refused.
    virtual bool readyDownloadVideoModelWithVideoListModel(ZRBaseViewController& screen,
                                                           const VideoListModel& video) = 0;
    // The unit picker's start after queueing: the head when there is no transfer, else the first
    // waiting video while no transfer executes.
    virtual void beginWaitingDownload(ZRBaseViewController& screen) = 0;
    // Stored: a downloadVideo row or an entry of the older-format finished list.
    virtual bool isStored(const std::string& videoId) = 0;
    // Queued: an entry of the stored queue.
    virtual bool isQueued(const std::string& videoId) = 0;
    // Whether the queue holds no video.
    virtual bool queueIsEmpty() = 0;

    // --- The application's ---
    // Sign-out, the step of every road that signs out: the stored queue is removed, then the queue
    // dropped (dropQueue).
    virtual void signOut() = 0;
    // The queue is emptied (stored and in memory), every transfer cancelled and its partial file
    // removed; finished files stay.
    virtual void dropQueue() = 0;
    // Entering the background: what executes is cancelled and its video paused with a fresh
    // transfer, before the temporary folder goes.
    virtual void stopTransfers() = 0;

    // The engine in force (none until one is installed).
    static std::shared_ptr<ZRDownloadOperations> installed();
    // Installs `engine` while the answer lives (unless another engine is installed since).
    [[nodiscard]] static foundation::Installation install(std::shared_ptr<ZRDownloadOperations> engine);
};
