/*
 * Stands in for a network download with a small state machine that the test moves by hand. The
 * maker hands fakes to the download code and keeps them in a list, through which the test reports
 * progress or an end. An outcome first sets the state to Finished and then reaches the handlers
 * through deliver(), either at once or from the main loop.
 */
#include "tests/harness/FakeDownloadOperation.h"

#include "download/ZRDownloadView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"

namespace testsupport {

// The path is computed from the member target_, declared before temporaryPath_ and so already set;
// the parameter has been moved from by then.
FakeDownloadOperation::FakeDownloadOperation(net::DownloadRequest request, std::filesystem::path target)
    : request_(std::move(request)), target_(std::move(target)), temporaryPath_(temporaryPathFor(target_)) {}

std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> FakeDownloadOperation::installMaker() {
    auto made = std::make_shared<std::vector<std::shared_ptr<FakeDownloadOperation>>>();
    ZRDownloadView::setOperationMaker([made](net::DownloadRequest request, std::filesystem::path target) {
        auto op = std::make_shared<FakeDownloadOperation>(std::move(request), std::move(target));
        made->push_back(op);
        return std::shared_ptr<net::DownloadOperation>(op);
    });
    return made;
}

void FakeDownloadOperation::setCompletion(Success success, Failure failure) {
    success_ = std::move(success);
    failure_ = std::move(failure);
    ++completionSets;
}

void FakeDownloadOperation::setProgress(Progress progress) { progress_ = std::move(progress); }

void FakeDownloadOperation::start() {
    if (state_ != State::Ready) return;
    state_ = State::Executing;
    ++starts;
}

void FakeDownloadOperation::pause() {
    if (state_ != State::Executing) return;
    state_ = State::Paused;
    ++pauses;
}

void FakeDownloadOperation::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Executing;
    ++resumes;
}

void FakeDownloadOperation::cancel() {
    // Works from Ready and Paused too, and a second call does nothing. After succeedLater() the
    // state is already Finished, so only the posted success arrives.
    if (state_ == State::Finished) return;
    state_ = State::Finished;
    ++cancels;
    foundation::RunLoop::main().post([self = shared_from_this()] {
        self->deliver(foundation::Error{net::kDownloadErrorDomain, net::kDownloadCancelled, "cancelled"});
    });
}

bool FakeDownloadOperation::deliverProgress(std::int64_t bytesRead, std::int64_t totalBytesRead,
                                            std::int64_t totalBytesExpected, std::int64_t totalBytesReadForFile,
                                            std::int64_t totalBytesExpectedToReadForFile) {
    if (state_ != State::Executing || !progress_) return false;
    // Runs a copy, since the handler may call setProgress() and so replace the function that is
    // being run.
    auto progress = progress_;
    progress(*this, bytesRead, totalBytesRead, totalBytesExpected, totalBytesReadForFile,
             totalBytesExpectedToReadForFile);
    return true;
}

bool FakeDownloadOperation::succeed() {
    if (state_ != State::Executing) return false;
    // Set before the handler runs, so that it sees a finished operation and a cancel() from inside
    // it has no effect.
    state_ = State::Finished;
    deliver({});
    return true;
}

bool FakeDownloadOperation::succeedLater() {
    if (state_ != State::Executing) return false;
    state_ = State::Finished;
    foundation::RunLoop::main().post([self = shared_from_this()] { self->deliver({}); });
    return true;
}

bool FakeDownloadOperation::fail(const foundation::Error& error) {
    if (state_ != State::Executing) return false;
    state_ = State::Finished;
    deliver(error);
    return true;
}

void FakeDownloadOperation::deliver(const foundation::Status& outcome) {
    // A success carries no error. Handlers are read now, not when the outcome was posted, and a
    // missing one is skipped.
    if (!outcome.ok()) {
        if (auto failure = failure_) failure(*this, outcome.error());
    } else if (auto success = success_) {
        success(*this);
    }
}

}  // namespace testsupport
