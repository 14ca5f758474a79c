#include "tests/harness/FakeDataFetcher.h"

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
    std::optional<std::string> bytes = canned->second;
    foundation::OptionalError error;
    if (!bytes) error = foundation::Error{"test", 1, "failed"};
    foundation::RunLoop::main().post([completion = std::move(completion), bytes, error] {
        if (completion) completion(bytes, error);
    });
}

bool FakeDataFetcher::answer(const std::string& url, std::optional<std::string> bytes,
                             foundation::OptionalError error) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->url != url) continue;
        Completion completion = std::move(it->completion);
        pending_.erase(it);
        foundation::RunLoop::main().post([completion = std::move(completion), bytes = std::move(bytes), error] {
            if (completion) completion(bytes, error);
        });
        return true;
    }
    return false;
}

bool FakeDataFetcher::succeed(const std::string& url, std::string bytes) {
    return answer(url, std::move(bytes), std::nullopt);
}

bool FakeDataFetcher::fail(const std::string& url, foundation::Error error) {
    return answer(url, std::nullopt, std::move(error));
}

bool FakeDataFetcher::fail(const std::string& url) { return fail(url, {"test", 1, "failed"}); }

void FakeDataFetcher::setReply(const std::string& url, std::string bytes) { canned_[url] = std::move(bytes); }

void FakeDataFetcher::setFailure(const std::string& url) { canned_[url] = std::nullopt; }

std::string pngBytes(unsigned width, unsigned height) {
    return ui::ImageCoding::encodePNG(
        ui::Bitmap(static_cast<int>(width), static_cast<int>(height), {40, 120, 200, 255}));
}

}  // namespace testsupport
