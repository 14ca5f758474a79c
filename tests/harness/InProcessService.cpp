/*
 * Stands in for the network behind ZRBaseNetAPIManager: requests are answered in memory from
 * scripts looked up by path. send() logs the request, works out its reply at once, and pairs it
 * with the completion. That pair then goes to one of three places: the held queue of its path
 * until release(), the waiting list while the clock is stopped, or the main run loop. The
 * functions here take no lock, so calls must not overlap across threads.
 */
#include "tests/harness/InProcessService.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace testsupport {

// A reply already decided, waiting only for its delivery; later changes to the scripts do not
// alter it.
struct InProcessService::Pending {
    foundation::Result<net::HttpResponse> reply;
    Completion completion;
};

// Defaulted here because Pending is complete only in this file, and the members that store it need
// its full type.
InProcessService::InProcessService() = default;
InProcessService::~InProcessService() = default;

namespace {

// libcurl's result codes, as the HTTP client reports them.
constexpr std::int64_t kCouldNotConnect = 7;
// libcurl gives this code when the receiver refuses the data; send() uses it for a body over the
// request's limit.
constexpr std::int64_t kWriteError = 23;

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path and query parameters of `url` ("http://host:port/path?a=1&b=2").
void splitAddress(const std::string& url, RecordedRequest& into) {
    std::string rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) {
        const auto slash = rest.find('/', scheme + 3);
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    const auto question = rest.find('?');
    into.path = rest.substr(0, question);
    if (question == std::string::npos) return;
    std::string query = rest.substr(question + 1);
    // For "a=1&&b" this yields a with "1" and b with an empty value; the empty pair is skipped.
    // Only the first "=" splits a pair, and percent escapes are kept as they came.
    for (std::size_t start = 0; start <= query.size();) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            into.params.emplace_back(pair.substr(0, equals),
                                     equals == std::string::npos ? std::string() : pair.substr(equals + 1));
        }
        start = end + 1;
    }
}

// Any method but Get is logged as "POST". Files of a multipart request are read now, so the log
// keeps their contents even if they are deleted later; a file that cannot be opened is logged as
// empty.
RecordedRequest record(const net::HttpRequest& request) {
    RecordedRequest r;
    r.method = request.method == net::HttpMethod::Get ? "GET" : "POST";
    splitAddress(request.url, r);
    if (!request.parts.empty()) {
        r.headers.emplace_back("Content-Type", "multipart/form-data");
        for (const auto& part : request.parts) {
            if (part.file.empty()) {
                r.parts.push_back({part.name, "", part.contentType, part.data});
            } else {
                r.parts.push_back({part.name, part.file.filename().string(), part.contentType, contentsOf(part.file)});
            }
        }
    } else {
        if (!request.contentType.empty()) r.headers.emplace_back("Content-Type", request.contentType);
        r.body = request.body;
    }
    return r;
}

}  // namespace

// The service must be owned by a shared_ptr, as here, since schedule() relies on weak_from_this()
// and delivers nothing when that is expired.
std::shared_ptr<InProcessService> InProcessService::install() {
    auto service = std::make_shared<InProcessService>();
    ZRBaseNetAPIManager::sharedManager().setTransport(service);
    return service;
}

void InProcessService::setReply(const std::string& path, ServiceReply reply) {
    scripts_[path] = [reply = std::move(reply)](const RecordedRequest&) { return reply; };
}

void InProcessService::setScript(const std::string& path, Script script) { scripts_[path] = std::move(script); }

void InProcessService::setReplies(const std::string& path, std::vector<ServiceReply> replies) {
    // The counter is shared because a script's copies must advance together, and the lambda could
    // not change a plain captured value.
    auto taken = std::make_shared<std::size_t>(0);
    setScript(path, [replies = std::move(replies), taken](const RecordedRequest&) {
        // With two replies, successive requests get indexes 0, 1, 1 and so on: the last one
        // repeats. The list must hold at least one reply.
        return replies[std::min((*taken)++, replies.size() - 1)];
    });
}

bool InProcessService::hasReply(const std::string& path) const { return scripts_.count(path) != 0; }

void InProcessService::setDefaultReply(ServiceReply reply) {
    defaultScript_ = [reply = std::move(reply)](const RecordedRequest&) { return reply; };
}

void InProcessService::setDefaultScript(Script script) { defaultScript_ = std::move(script); }

void InProcessService::hold(const std::string& path) { holding_.insert(path); }

std::size_t InProcessService::release(const std::string& path) {
    // Lifted before the queue is sent on, so later requests to the path are not held by it. A
    // reply with its own held flag still is.
    holding_.erase(path);
    auto queue = std::move(held_[path]);
    held_.erase(path);
    // Replies leave in order of arrival, and each one's delay starts counting now, not at the time
    // of its request. The moves empty the elements but not the queue, so its size still gives the
    // count released.
    for (auto& [pending, delay] : queue) schedule(std::move(pending), delay);
    return queue.size();
}

std::size_t InProcessService::heldCount(const std::string& path) const {
    const auto it = held_.find(path);
    return it == held_.end() ? 0 : it->second.size();
}

void InProcessService::setClockRunning(bool running) {
    clockRunning_ = running;
    if (!running) return;
    // The flag is already set, so schedule() passes these to the run loop instead of putting them
    // back on the list.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& pending : waiting) schedule(std::move(pending), 0);
}

std::vector<RecordedRequest> InProcessService::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (const auto& r : log_)
        if (r.path == path) out.push_back(r);
    return out;
}

void InProcessService::send(net::HttpRequest request, Completion completion) {
    // Logged before the offline check, so requestsTo() also lists requests that failed for lack of
    // a connection.
    log_.push_back(record(request));
    if (foundation::Reachability::shared().isOffline()) {
        // As the HTTP client does: the service never hears of it.
        return schedule({net::notConnectedError(), std::move(completion)}, 0);
    }
    const RecordedRequest& recorded = log_.back();
    // Used when neither the path nor the default has a script.
    ServiceReply reply{404, "", "", 0};
    if (const auto it = scripts_.find(recorded.path); it != scripts_.end()) {
        reply = it->second(recorded);
    } else if (defaultScript_) {
        reply = defaultScript_(recorded);
    }

    // Measured before the body is moved away below. A limit of 0 means none; with a limit of 10, a
    // body of 10 bytes passes and one of 11 fails.
    const bool tooLarge = request.maxResponseBytes != 0 && reply.body.size() > request.maxResponseBytes;
    Pending pending{net::HttpResponse{reply.status, std::move(reply.contentType), std::move(reply.body)},
                    std::move(completion)};
    // Status 0 is how a script asks for a failed connection, and it wins over the size check.
    if (reply.status == 0) {
        pending.reply = foundation::Error{net::kTransportErrorDomain, kCouldNotConnect, "no reply"};
    } else if (tooLarge) {
        pending.reply = foundation::Error{net::kTransportErrorDomain, kWriteError, "reply too large"};
    }
    if (reply.held || holding_.count(recorded.path) != 0) {
        held_[recorded.path].emplace_back(std::move(pending), reply.delay);
        return;
    }
    schedule(std::move(pending), reply.delay);
}

void InProcessService::schedule(Pending pending, double delay) {
    // Stopping the clock holds back only replies without a delay; those with a positive delay go
    // to the run loop regardless.
    if (delay <= 0 && !clockRunning_) {
        waiting_.push_back(std::move(pending));
        return;
    }
    // The reply holds no reference to the service: a service gone with its test sends nothing.
    std::weak_ptr<InProcessService> weak = weak_from_this();
    // The completion runs from the run loop, not inside send(), so callers see the same order of
    // events as with a real reply.
    foundation::RunLoop::main().schedule(delay > 0 ? delay : 0, [weak, pending = std::move(pending)] {
        if (weak.lock()) pending.completion(pending.reply);
    });
}

}  // namespace testsupport
