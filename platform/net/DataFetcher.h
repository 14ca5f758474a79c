#pragma once
// Fetching the bytes behind an address (remote pictures). A fetcher answers every fetch exactly
// once, on the main run loop, with the bytes or an error.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Result.h"

namespace net {

class HttpClient;

// Errors of the fetch itself (transport failures keep the HTTP client's domain).
inline constexpr const char* kDataFetchErrorDomain = "net.fetch";
enum DataFetchErrorCode : std::int64_t {
    kFetchUnsupportedURL = 1,  // not an http or https address
    kFetchBadStatus = 2,       // a reply outside 200-299; the message holds the status
};

class DataFetcher {
public:
    using Completion = std::function<void(foundation::Result<std::string> bytes)>;
    virtual ~DataFetcher() = default;
    virtual void fetch(const std::string& url, Completion completion) = 0;
};

// GET through the HTTP client. Only http and https addresses with a host are fetched; a reply
// counts with a status of 200 to 299; a body above `maxBytes`, or `timeout` seconds without a byte
// moving, fails the fetch (transport error).
class HttpDataFetcher : public DataFetcher {
public:
    static constexpr std::size_t kDefaultMaxBytes = 10u * 1024 * 1024;
    static constexpr double kDefaultTimeout = 60;

    explicit HttpDataFetcher(HttpClient& client, std::size_t maxBytes = kDefaultMaxBytes,
                             double timeout = kDefaultTimeout);
    // The process-wide client.
    HttpDataFetcher();

    void fetch(const std::string& url, Completion completion) override;

    static bool isFetchableURL(const std::string& url);

private:
    HttpClient& client_;
    std::size_t maxBytes_;
    double timeout_;
};

}  // namespace net
