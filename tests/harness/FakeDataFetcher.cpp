/*
 * Logs each address asked for and answers from a table of canned results; an address without one
 * waits in a queue until the test answers it. Both ways end in a post to the main run loop, so
 * completions run when that loop does and not inside the fetch or the answering call.
 */
#include "tests/harness/FakeDataFetcher.h"

#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageCoding.h"

namespace testsupport {

void FakeDataFetcher::fetch(const std::string& url, Completion completion) {
    requests_.push_back(url);
    auto canned = canned_.find(url);
    if (canned == canned_.end()) {
        pending_.push_back({url, std::move(completion)});
        return;
    }
    // Starts as the failure and is overwritten only when bytes are set: an entry holding none
    // means fail, while an address without an entry waits.
    foundation::Result<std::string> bytes = foundation::Error{"test", 1, "failed"};
    if (canned->second) bytes = *canned->second;
    foundation::RunLoop::main().post([completion = std::move(completion), bytes] {
        if (completion) completion(bytes);
    });
}

bool FakeDataFetcher::answer(const std::string& url, foundation::Result<std::string> bytes) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->url != url) continue;
        // Moved out before the erase destroys the entry. One call answers one fetch, so two
        // waiting for the same address need two calls.
        Completion completion = std::move(it->completion);
        pending_.erase(it);
        foundation::RunLoop::main().post([completion = std::move(completion), bytes = std::move(bytes)] {
            if (completion) completion(bytes);
        });
        return true;
    }
    return false;
}

bool FakeDataFetcher::succeed(const std::string& url, std::string bytes) { return answer(url, std::move(bytes)); }

bool FakeDataFetcher::fail(const std::string& url, foundation::Error error) { return answer(url, std::move(error)); }

bool FakeDataFetcher::fail(const std::string& url) { return fail(url, {"test", 1, "failed"}); }

void FakeDataFetcher::setReply(const std::string& url, std::string bytes) { canned_[url] = std::move(bytes); }

void FakeDataFetcher::setFailure(const std::string& url) { canned_[url] = std::nullopt; }

std::string pngBytes(unsigned width, unsigned height) {
    return ui::ImageCoding::encodePNG(
        ui::Bitmap(static_cast<int>(width), static_cast<int>(height), {40, 120, 200, 255}));
}

}  // namespace testsupport
