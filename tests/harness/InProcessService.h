#pragma once
// The service of screen tests: in process and on the virtual clock. Installed as the request
// manager's transport, it records each request as it is sent and answers it with the reply the
// test set for its path, `delay` seconds of virtual time later. No real time passes and no other
// thread takes part, so a screen test's replies come exactly when it says.
//
// While the clock stands (during an action and the checks after it) a reply due at once waits:
// it comes when the clock next runs (ScreenHarness::advance), so a check made right after an
// action sees the request in flight. A reply due later is a timer and comes at its time, however
// the clock gets there. Replies to a path on hold wait until the test releases them. While the
// reachability monitor reports no network a request is recorded (the app sent it) and refused as
// the HTTP client refuses it: answered at once with net::notConnectedError(), whatever its reply.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/net/RequestTransport.h"
#include "tests/harness/RecordedRequest.h"

namespace testsupport {

struct ServiceReply {
    int status = 200;  // 0: no HTTP reply at all (the transfer fails)
    std::string contentType = "text/html";
    std::string body;
    double delay = 0;   // virtual seconds from the request to its reply
    bool held = false;  // waits until release(path), as if the path were on hold
};

class InProcessService : public RequestTransport, public std::enable_shared_from_this<InProcessService> {
public:
    using Script = std::function<ServiceReply(const RecordedRequest&)>;

    // Installs a new service as the request manager's transport; a reset of the process state
    // takes it out again.
    static std::shared_ptr<InProcessService> install();

    // The base address requests are made against: a loopback port nothing listens on, so that
    // a transfer that goes around this service fails at once.
    static std::string baseAddress() { return "http://127.0.0.1:1"; }

    // A fixed reply for `path` (e.g. "/user/login.aspx").
    void setReply(const std::string& path, ServiceReply reply);
    // A reply computed per request, when the request is sent.
    void setScript(const std::string& path, Script script);
    // The replies (at least one) for `path` in turn, one a request; the last one repeats.
    void setReplies(const std::string& path, std::vector<ServiceReply> replies);
    // Whether `path` has a reply or script of its own.
    bool hasReply(const std::string& path) const;
    // The reply for paths without one of their own (404, empty body, at first).
    void setDefaultReply(ServiceReply reply);
    void setDefaultScript(Script script);

    // Replies to requests to `path` wait, from now on, until released.
    void hold(const std::string& path);
    // Lets the held replies to `path` go, in the order their requests came, each its delay after
    // now, and lifts the hold. Answers how many there were.
    std::size_t release(const std::string& path);
    std::size_t heldCount(const std::string& path) const;

    // Whether the clock runs (set by the harness around each advance). Setting it sends the
    // replies that waited for it.
    void setClockRunning(bool running);

    std::vector<RecordedRequest> requests() const { return log_; }
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    std::size_t requestCount() const { return log_.size(); }
    void clearRequests() { log_.clear(); }

    void send(net::HttpRequest request, Completion completion) override;

    InProcessService();
    ~InProcessService() override;

private:
    // A reply on its way with the completion it goes to.
    struct Pending;
    void schedule(Pending pending, double delay);

    std::map<std::string, Script> scripts_;
    Script defaultScript_;
    std::vector<RecordedRequest> log_;
    std::set<std::string> holding_;
    std::map<std::string, std::deque<std::pair<Pending, double>>> held_;
    std::vector<Pending> waiting_;
    bool clockRunning_ = false;
};

}  // namespace testsupport
