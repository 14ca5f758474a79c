#pragma once
// A data fetcher for tests: every fetch waits until the test answers it (or a canned answer is
// set for its address); answers arrive on the main run loop like the HTTP client's.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Result.h"
#include "platform/net/DataFetcher.h"

namespace testsupport {

class FakeDataFetcher : public net::DataFetcher {
public:
    void fetch(const std::string& url, Completion completion) override;

    // Every address asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }
    std::size_t pendingCount() const { return pending_.size(); }
    // Answers the oldest waiting fetch of `url` (posted to the main run loop). False when none waits.
    bool succeed(const std::string& url, std::string bytes);
    bool fail(const std::string& url, foundation::Error error);
    // The same with the error {"test", 1, "failed"}.
    bool fail(const std::string& url);
    // Later fetches of `url` are answered at once (posted) with these bytes, or with a failure.
    void setReply(const std::string& url, std::string bytes);
    void setFailure(const std::string& url);

private:
    struct Waiting {
        std::string url;
        Completion completion;
    };
    bool answer(const std::string& url, foundation::Result<std::string> bytes);

    std::vector<std::string> requests_;
    std::deque<Waiting> pending_;
    std::map<std::string, std::optional<std::string>> canned_;  // none: fail
};

// A PNG image of the given pixel size, in one flat colour.
std::string pngBytes(unsigned width, unsigned height);

}  // namespace testsupport
