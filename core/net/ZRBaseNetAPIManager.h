#pragma once
// The process-wide request manager: posts a request object to the service (the base address
// joined with its `method`), checks the reply and completes the object exactly once on the main
// thread, in the order the replies arrive. It holds the object until its completion has run.
//
// A reply is usable when its status is 200 to 299 and its body is empty (or one space) or a
// "text/html" JSON object whose `error_message`, when present, is text and, without a message,
// whose `data`, when present, is an object. For a usable reply of a JSON request,
// `S_Request_Time` becomes the current whole second; then a non-empty `error_message` completes
// with a ZRNetworkRequestErrorDomain error, otherwise the object's response handler makes the
// result from `data`. Anything else completes with ZRNetworkServerErrorDomain 1001, as does a
// reply larger than ServiceConfig::maxReplyBytes() (its transfer stops there) or a transfer that
// moves no byte for ServiceConfig::idleTimeout() seconds.
//
// Requests go out through a transport: the HTTP client, unless a test installed its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RequestTransport;
class ZRBaseProvider;

// The user default holding the seconds since 1970 of the last usable reply of a JSON request.
inline constexpr char S_Request_Time[] = "S_Request_Time";
// Written with `S_Request_Time`: {"wall": that second, "boot": the machine's start, "seconds": its
// time since that start}, so that the time since the last reply is measured without the wall
// clock while the machine has not restarted.
inline constexpr char S_Request_Boot[] = "S_Request_Boot";

class ZRBaseNetAPIManager {
public:
    static ZRBaseNetAPIManager& sharedManager();

    // Main thread. Builds the body (kept in the object's `parameters`) and starts the transfer.
    void sendProvider(const std::shared_ptr<ZRBaseProvider>& provider);
    // Requests sent whose completion has not run yet (main thread).
    std::size_t requestsInFlight() const { return inFlight_; }
    // Drops the requests in flight: their replies, when they come, are ignored (a reset of the
    // process state between tests).
    void forgetRequestsInFlight() {
        inFlight_ = 0;
        ++generation_;
    }

    // Hears each request as it is sent (`answered` false) and once its completion has run (`answered`
    // true, `ok` when the reply was usable and without an error): the request's `method`. For checks
    // that hold a screen's taps to what the service was sent. Main thread; none: nobody listens.
    using Watcher = std::function<void(const std::string& method, bool answered, bool ok)>;
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // Main thread. Later requests go out through `transport`; null restores the HTTP client. A
    // reset of the process state restores it too.
    void setTransport(std::shared_ptr<RequestTransport> transport);
    const std::shared_ptr<RequestTransport>& transport() const { return transport_; }

    ZRBaseNetAPIManager(const ZRBaseNetAPIManager&) = delete;
    ZRBaseNetAPIManager& operator=(const ZRBaseNetAPIManager&) = delete;

private:
    ZRBaseNetAPIManager();
    std::shared_ptr<RequestTransport> transport_;
    std::size_t inFlight_ = 0;
    std::uint64_t generation_ = 0;
    Watcher watcher_;
};
