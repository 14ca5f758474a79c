#pragma once
// HTTP transfers on the main run loop: libcurl's multi interface driven by the loop's poller
// (its sockets watched, its timeouts as the loop's I/O timers), connections kept and reused.
// Every request gets exactly one completion, run on the main thread in the loop's turn that ends
// it, in the order the replies arrive. File downloads run on a worker thread of their own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Result.h"

namespace net {

// The domain of transport failures (no HTTP reply); the code is the libcurl result code.
inline constexpr const char* kTransportErrorDomain = "net.transport";

// The failure of every transfer started while the reachability monitor reports no network
// (requests, picture fetches, file downloads): nothing goes out. A transport error
// (CURLE_COULDNT_CONNECT) with the phone's text for it.
foundation::Error notConnectedError();

// Whether a transfer failed without reaching its server: the name did not resolve, the
// connection was refused, or connecting timed out (reported as CURLE_COULDNT_CONNECT), so no
// reply can have come.
bool isUnreachable(const foundation::Error& error);

// The library's transfers: the libcurl result of the ended easy handle `easy` as reported, a
// timeout before any connection was made turned into CURLE_COULDNT_CONNECT.
int connectPhaseResult(void* easy, int result);

// One part of a multipart/form-data body: text data, or the contents of a file.
struct FormPart {
    std::string name;
    std::string data;            // used when `file` is empty
    std::filesystem::path file;  // sent with its last path component as the file name
    std::string contentType;     // empty: text parts none, file parts guessed from the extension

    static FormPart field(std::string name, std::string data, std::string contentType = {});
    static FormPart filePart(std::string name, std::filesystem::path file, std::string contentType = {});
};

enum class HttpMethod { Post, Get };

// A POST: `body` with `contentType`, or a multipart/form-data body when `parts` is not empty.
// A GET sends no body and follows up to 5 redirects (http and https only).
struct HttpRequest {
    std::string url;
    std::string body;
    std::string contentType;
    std::vector<FormPart> parts;
    // Seconds without a byte moving (either way, connecting included) before the transfer fails
    // with CURLE_OPERATION_TIMEDOUT (CURLE_COULDNT_CONNECT while it was connecting); a transfer that keeps moving is
    // not cut off. Whole seconds once connected (rounded up); 0: no limit.
    double idleTimeout = 60.0;
    HttpMethod method = HttpMethod::Post;
    // A reply body larger than this many bytes ends the transfer with a transport error
    // (CURLE_WRITE_ERROR); 0: no limit.
    std::size_t maxResponseBytes = 0;
};

// An HTTP reply, whatever its status.
struct HttpResponse {
    long status = 0;
    std::string contentType;  // the reply's Content-Type header as sent, empty when absent
    std::string body;
};

class HttpClient {
public:
    using RequestId = std::uint64_t;
    // The reply, or the transport error when none came.
    using Completion = std::function<void(const foundation::Result<HttpResponse>& reply)>;

    // The process-wide client.
    static HttpClient& shared();

    HttpClient();
    // Calls shutdown().
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer; `completion` runs later on the main run loop, never within send().
    // From another thread than the loop's, the transfer starts in a task posted to the loop.
    // While the device is offline (foundation::Reachability) it completes with notConnectedError().
    RequestId send(HttpRequest request, Completion completion);

    // Main thread. Unfinished transfers (and later sends) complete with a transport error, through
    // the loop; stops and joins the download worker; idempotent.
    void shutdown();
    // Main thread: ends every unfinished transfer without its completion (a process reset).
    void abandonAll();

    // For the library's other transfer kinds (the file download), on a worker thread started on
    // first use. Thread-safe: `command` runs on the worker after every command posted before it.
    // False once shut down (the command is dropped).
    bool postToWorker(std::function<void()> command);
    // Worker thread only. Adds a configured libcurl easy handle to the worker's transfers; `done`
    // runs on the worker with the libcurl result code when the transfer ends (at shutdown:
    // CURLE_ABORTED_BY_CALLBACK), after the handle has left the worker. False when refused.
    bool addEasyHandle(void* easy, std::function<void(int result)> done);
    // Worker thread only: takes a handle added above out of the worker without running `done`.
    void removeEasyHandle(void* easy);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
