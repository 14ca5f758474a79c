#pragma once
// The download engine behind the base screen's download operations. This build keeps the queue
// only: a queued video is appended to readyDownloadModelKey; nothing is transferred yet.
#include "shell/ZRDownloadOperations.h"

class DownloadEngine : public ZRDownloadOperations {
public:
    void beginDownloadWithDownVideoModel(ZRBaseViewController& screen, const DownVideoModel& model) override;
    void autoDownloadAction(ZRBaseViewController&) override {}
    void createnNewDownloadWithDownVideoModel(ZRBaseViewController&, const DownVideoModel&) override {}
    void beginNextDownloadWithDownVideoModel(ZRBaseViewController&, const DownVideoModel&) override {}
    void saveDownloadFinishVideoModel(ZRBaseViewController&) override {}
    void saveDownloadingVideoModel(ZRBaseViewController&) override {}
    void saveDownloadingWithVideoModel_Index(ZRBaseViewController&, const DownVideoModel&, std::int64_t) override {}
    void newCreateDownRequestOperation_IndexRow(ZRBaseViewController&, const DownVideoModel&, std::int64_t) override {}
    void baseRequestDownloadUrlWithDownloadVideoModel(ZRBaseViewController&, const DownVideoModel&) override {}
    void baseBeginDownloadAction(ZRBaseViewController&) override {}
};
