#pragma once
// The download engine's operations, carried by every base screen. The engine lives in download/
// and installs itself at start-up; the base screen forwards to it and never includes it. Without
// an engine installed the operations do nothing.
#include <cstdint>
#include <memory>

#include "platform/foundation/ProcessState.h"

struct DownVideoModel;
class ZRBaseViewController;

class ZRDownloadOperations {
public:
    virtual ~ZRDownloadOperations() = default;

    // Queue a video and start the queue.
    virtual void beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) = 0;
    // Load the queue from readyDownloadModelKey and run its head.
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

    // The engine in force (none until one is installed).
    static std::shared_ptr<ZRDownloadOperations> installed();
    // Installs `engine` while the answer lives (unless another engine is installed since).
    [[nodiscard]] static foundation::Installation install(std::shared_ptr<ZRDownloadOperations> engine);
};
