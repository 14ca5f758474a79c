#pragma once
// How the request manager reaches the service: a request goes out, exactly one reply comes back
// later on the main run loop. The app's transport is the HTTP client; a test may install its own.
#include <functional>
#include <memory>

#include "platform/foundation/ErrorFwd.h"

namespace net {
struct HttpRequest;
struct HttpResponse;
}  // namespace net

class RequestTransport {
public:
    // The reply, or the transport error when none came.
    using Completion = std::function<void(const foundation::Result<net::HttpResponse>& reply)>;
    virtual ~RequestTransport() = default;
    // Main thread. `completion` runs later on the main run loop, never inside send().
    virtual void send(net::HttpRequest request, Completion completion) = 0;
};

// The process-wide HTTP client.
class HttpRequestTransport : public RequestTransport {
public:
    void send(net::HttpRequest request, Completion completion) override;
};
