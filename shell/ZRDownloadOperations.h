#pragma once
// The download engine's operations that screens outside download/ and the application use. The
// engine lives in download/ and installs itself at start-up; the base screen forwards the
// enqueuers' entries to it and never includes it. Without an engine installed the operations do
// nothing. No operation takes a screen: the engine owns every transfer.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"

struct DownVideoModel;
struct VideoListModel;

class ZRDownloadOperations {
public:
    virtual ~ZRDownloadOperations() = default;

    // --- Entries of the enqueuers ---
    // The video page's: queues the filled record and begins it when nothing runs (else it waits).
    // False when refused (no file name, already queued or stored).
    virtual bool enqueueDownVideoModel(const DownVideoModel& model) = 0;
    // The unit picker's: queues the videos as waiting, without addresses, in their order, as one
    // change of the queue saved once; a video refused (no file name, already queued or stored, or
    // named twice) is left out. Answers how many were queued.
    virtual std::size_t readyDownloadVideoModelsWithVideoListModels(const std::vector<VideoListModel>& videos) = 0;
    // The start after queueing: the first waiting video, while nothing runs.
    virtual void beginWaitingDownload() = 0;
    // Stored: a downloadVideo row or an entry of the older-format finished list.
    virtual bool isStored(const std::string& videoId) = 0;
    // Queued: an entry of the stored queue.
    virtual bool isQueued(const std::string& videoId) = 0;
    // Whether the queue holds no video.
    virtual bool queueIsEmpty() = 0;

    // --- The application's ---
    // At the start: a finished file the last process left behind is recorded (when it checks) or
    // removed, a row whose file is gone is removed, a file of no queued or stored video is recorded
    // when it plays and removed otherwise, then the queue goes on (beginWaitingDownload).
    virtual void resumeAtLaunch() = 0;
    // At the start, before anything asks the engine to run: the stored queue is read on a thread
    // while the launch goes on; nothing starts (and the resume waits) until it is read.
    virtual void readQueueAhead() = 0;
    // Sign-out, the step of every road that signs out: the stored queue is removed, then the queue
    // dropped (dropQueue).
    virtual void signOut() = 0;
    // The automatic sign-out of `userId` (the two-day rule): the queue stays, stopped, until that
    // account signs in again; another account's sign-in drops it as a sign-out does. "" (no one was
    // signed in) keeps a hold already made, else drops the queue as signOut does.
    virtual void holdQueueFor(const std::string& userId) = 0;
    // The queue is emptied (stored and in memory), every transfer cancelled and its partial file
    // removed; finished files stay.
    virtual void dropQueue() = 0;
    // Entering the background and before the process ends: what runs stops, its partial file kept
    // with every byte received (the row holding as many), and its video waits for the foreground or
    // the next start.
    virtual void stopTransfers() = 0;

    // The engine in force (none until one is installed).
    static std::shared_ptr<ZRDownloadOperations> installed();
    // Installs `engine` while the answer lives (unless another engine is installed since).
    [[nodiscard]] static foundation::Installation install(std::shared_ptr<ZRDownloadOperations> engine);
};
