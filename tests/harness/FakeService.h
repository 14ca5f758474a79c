#pragma once
// An HTTP server on 127.0.0.1 (any free port) with canned replies per path and a log of every
// request. Handlers run on the server's threads; every member is thread-safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/RecordedRequest.h"

namespace testsupport {

struct FakeReply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    int delayMs = 0;                                                // real time before the reply is sent
    std::vector<std::pair<std::string, std::string>> headers = {};  // further reply headers
    // When above 0, `body` (or the range of it asked for) is sent at this many bytes a second.
    std::uint64_t bytesPerSecond = 0;
    // When set, the body is sent in chunks as they come (chunked encoding) instead of `body`:
    // called with the count of bytes sent so far, it answers the next chunk (it may pause first),
    // or none to end the reply. Sending stops when the client goes away.
    std::function<std::optional<std::string>(std::size_t sent)> stream = nullptr;
};

// The content of the file routes: byte i is (31 i + 7) mod 251, so a byte out of place shows.
std::uint8_t patternByte(std::uint64_t i);
std::string patternBytes(std::uint64_t offset, std::size_t count);

// A file served by GET: a single "Range: bytes=FIRST-[LAST]" gets 206 with Content-Range (416
// from the end of the file on), anything else 200 with the whole file; a Range with an If-Range
// that is not the file's ETag (or, without one, its Last-Modified) gets the whole file too.
struct FileRoute {
    std::uint64_t size = 0;
    std::uint64_t bytesPerSecond = 0;  // throttle; 0: as fast as possible
    bool ranges = true;                // false: ranges are ignored (always 200)
    std::string head = {};             // the file's first bytes in place of pattern bytes
    std::uint64_t shift = 0;           // byte i is pattern byte i + shift: another file of the same size
    std::string etag = {};             // sent as ETag when not empty
    std::string lastModified = {};     // sent as Last-Modified when not empty
};

// The bytes of `route`'s file from `offset` on, `count` of them.
std::string fileRouteBytes(const FileRoute& route, std::uint64_t offset, std::size_t count);

class FakeService {
public:
    using Script = std::function<FakeReply(const RecordedRequest&)>;

    // Starts listening; throws when no port can be bound.
    FakeService();
    // Stops the server and joins its thread.
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>"
    std::string baseAddress() const;

    // A fixed reply for `path` (e.g. "/user/login.aspx").
    void setReply(const std::string& path, FakeReply reply);
    // A reply computed per request.
    void setScript(const std::string& path, Script script);
    // A file of pattern bytes at `path` (GET; recorded like every request).
    void setFile(const std::string& path, FileRoute route);
    // Whether `path` has a reply, script or file of its own.
    bool hasReply(const std::string& path) const;
    // The reply for paths without one of their own (404, empty body, at first).
    void setDefaultReply(FakeReply reply);
    // A reply computed per request for paths without one of their own.
    void setDefaultScript(Script script);

    // Sleeps up to `seconds` of real time; returns early when the service stops (for scripts and
    // streams that stall).
    void pause(double seconds) const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    std::size_t requestCount() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
