#pragma once
// A download operation driven by the test: it keeps the states of the real one (start acts only
// on Ready, pause only while executing, ...), records every call, and reports progress, success
// or failure when the test says so.
#include <memory>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/net/DownloadOperation.h"

namespace testsupport {

class FakeDownloadOperation : public net::DownloadOperation,
                              public std::enable_shared_from_this<FakeDownloadOperation> {
public:
    // Made by make_shared only (cancel() keeps itself alive until its failure has run).
    FakeDownloadOperation(net::DownloadRequest request, std::filesystem::path target);

    // Installs a maker of fakes in the shared download state; every operation made is appended
    // to the answered list.
    static std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> installMaker();

    void setCompletion(Success success, Failure failure) override;
    void setProgress(Progress progress) override;
    void start() override;
    void pause() override;
    void resume() override;
    // Finishes at once and runs the failure handler (kDownloadCancelled) on the main loop.
    void cancel() override;
    State state() const override { return state_; }
    std::int64_t totalContentLength() const override { return totalContentLength_; }
    const std::filesystem::path& temporaryPath() const override { return temporaryPath_; }
    const std::filesystem::path& targetPath() const override { return target_; }
    const net::DownloadRequest& request() const override { return request_; }

    // --- Driven by the test (main thread; handlers run at once) ---
    // Delivers progress when executing (as the real operation does); answers whether it did.
    bool deliverProgress(std::int64_t bytesRead, std::int64_t totalBytesRead, std::int64_t totalBytesExpected,
                         std::int64_t totalBytesReadForFile, std::int64_t totalBytesExpectedToReadForFile);
    // Finishes an executing operation with success or a failure; false in any other state.
    bool succeed();
    bool fail(const foundation::Error& error);
    // Finishes an executing operation now and posts its success to the main loop, as a result
    // already on its way when a later call (a cancel) comes; false in any other state.
    bool succeedLater();
    void setTotalContentLength(std::int64_t length) { totalContentLength_ = length; }

    int starts = 0;   // calls that started (from Ready)
    int pauses = 0;   // calls that paused
    int resumes = 0;  // calls that resumed
    int cancels = 0;  // calls that cancelled
    int completionSets = 0;
    bool hasProgressHandler() const { return static_cast<bool>(progress_); }

private:
    void deliver(const foundation::Status& outcome);

    net::DownloadRequest request_;
    std::filesystem::path target_;
    std::filesystem::path temporaryPath_;
    State state_ = State::Ready;
    std::int64_t totalContentLength_ = 0;
    Success success_;
    Failure failure_;
    Progress progress_;
};

}  // namespace testsupport
