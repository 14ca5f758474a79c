/*
 * Runs HTTP requests with libcurl on two separate multi handles. Ordinary requests live on the
 * main run loop: send() starts a Transfer, libcurl reports through onSocket and onTimer what it
 * waits for, the loop calls act(), and collectEnded() passes ended transfers to finish(), which
 * runs the completion. Easy handles handed in by callers run on a worker thread, which
 * postToWorker() starts on first use and feeds through a locked queue. shutdown() ends both sides
 * and belongs on the main thread; after it, new requests and commands are refused.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"

namespace net {
// Named, not anonymous: HttpClient::Impl holds these types.
namespace http_client_detail {

// One request with everything libcurl points into while it runs: the easy handle keeps the
// addresses of this object, its error buffer and the request's body. It must therefore not move in
// memory, which is why it is passed around in a unique_ptr.
struct Transfer {
    HttpClient::RequestId id = 0;
    HttpRequest request;
    HttpClient::Completion completion;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // From the start to the end of the exchange: a skipping clock stands still meanwhile.
    foundation::RunLoop::OutsideWork onTheWire;

    ~Transfer() {
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        // Null once finish() has given the handle to the spares; otherwise the handle is destroyed
        // with the transfer.
        if (easy) curl_easy_cleanup(easy);
    }
};

// The limit is checked before appending, so the body never grows past it. With a limit of 10 and 8
// bytes held, a delivery of 2 is kept, while one of 3 ends the transfer. A limit of 0 means none.
size_t appendBody(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    const size_t n = size * count;
    const size_t limit = t.request.maxResponseBytes;
    if (limit > 0 && t.response.body.size() + n > limit) {
        // Tells finish() to explain the write error by the size limit instead of libcurl's own
        // message.
        t.tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t.response.body.append(data, n);
    return n;
}

// Queues the completion instead of calling it, so that a request which fails while it is being
// started does not call back into its sender from inside send().
void postCompletion(HttpClient::Completion completion, foundation::Result<HttpResponse> reply) {
    foundation::RunLoop::main().post([completion = std::move(completion), reply = std::move(reply)] {
        if (completion) completion(reply);
    });
}

// Easy handles kept for reuse (each keeps its buffers; connections live in the multi handle).
constexpr std::size_t kSpareHandles = 16;

foundation::Error transportError(CURLcode code, const std::string& detail) {
    return {kTransportErrorDomain, code, detail.empty() ? curl_easy_strerror(code) : detail};
}

}  // namespace http_client_detail

// Turns a timeout into a failure to connect when the connect time is still 0, so that
// isUnreachable() also counts a host that never answered. A timeout after connecting, like every
// other result, passes through unchanged.
int connectPhaseResult(void* easy, int result) {
    if (result != CURLE_OPERATION_TIMEDOUT) return result;
    curl_off_t connected = 0;
    if (curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_CONNECT_TIME_T, &connected) != CURLE_OK) return result;
    return connected == 0 ? CURLE_COULDNT_CONNECT : result;
}

namespace http_client_detail {

// Builds a multipart body. A part with a file path is read from that file during the transfer, so
// the file has to stay in place until then; a part without one has its data copied at once.
CURLcode buildMime(Transfer& t) {
    t.mime = curl_mime_init(t.easy);
    for (const FormPart& p : t.request.parts) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        curl_mime_name(part, p.name.c_str());
        if (p.file.empty()) {
            curl_mime_data(part, p.data.data(), p.data.size());
        } else if (CURLcode rc = curl_mime_filedata(part, p.file.c_str()); rc != CURLE_OK) {
            // start() uses this buffer as the error's detail, so the message names the file that
            // could not be read.
            std::snprintf(t.errorBuffer, sizeof t.errorBuffer, "cannot read %s", p.file.c_str());
            return rc;
        }
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
    }
    return curl_easy_setopt(t.easy, CURLOPT_MIMEPOST, t.mime);
}

// Sets up the easy handle of a request (`spare`, reset, or a new one); answers the first failure.
CURLcode configure(Transfer& t, CURL* spare) {
    // The transfer owns the handle from here on, so an early return below leaves it to the
    // destructor.
    CURL* e = t.easy = spare ? spare : curl_easy_init();
    if (!e) return CURLE_OUT_OF_MEMORY;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (CURLcode rc = curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"); rc != CURLE_OK) return rc;
    if (CURLcode rc = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()); rc != CURLE_OK) return rc;
    // The connect timeout takes milliseconds but the low-speed time takes whole seconds, so 2.5
    // becomes 2500 ms for connecting and 3 s without data. The lower bound of 1 matters because
    // libcurl reads 0 as its default connect timeout and as no low-speed check at all.
    if (r.idleTimeout > 0) {
        // Idle, not total: below one byte a second for that long.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, std::lround(r.idleTimeout * 1000)));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(r.idleTimeout))));
    }

    // An empty Expect header stops libcurl from sending "Expect: 100-continue" with larger uploads
    // and waiting for the server's answer.
    t.headers = curl_slist_append(t.headers, "Expect:");
    if (r.method == HttpMethod::Get) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        // Redirects are followed for a GET only, at most five of them; for other methods a 3xx
        // reply is itself the response.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        if (CURLcode rc = curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"); rc != CURLE_OK) return rc;
    } else if (r.parts.empty()) {
        if (!r.contentType.empty()) {
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
        }
        // The explicit size lets the body contain zero bytes; without it libcurl would measure the
        // body with strlen. The body is not copied, so it has to stay unchanged in the transfer
        // until the exchange ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    } else if (CURLcode rc = buildMime(t); rc != CURLE_OK) {
        return rc;
    }
    if (!t.headers) return CURLE_OUT_OF_MEMORY;
    return curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

}  // namespace http_client_detail
using namespace http_client_detail;

// Carries the same code as a failed connection, so isUnreachable() accepts it too.
foundation::Error notConnectedError() {
    return {kTransportErrorDomain, CURLE_COULDNT_CONNECT, "The Internet connection appears to be offline."};
}

bool isUnreachable(const foundation::Error& error) {
    return error.domain == kTransportErrorDomain &&
           (error.code == CURLE_COULDNT_RESOLVE_PROXY || error.code == CURLE_COULDNT_RESOLVE_HOST ||
            error.code == CURLE_COULDNT_CONNECT);
}

// Leaves the file path empty, which is how buildMime() recognises a part that carries its own
// data.
FormPart FormPart::field(std::string name, std::string data, std::string contentType) {
    return {std::move(name), std::move(data), {}, std::move(contentType)};
}

FormPart FormPart::filePart(std::string name, std::filesystem::path file, std::string contentType) {
    return {std::move(name), {}, std::move(file), std::move(contentType)};
}

struct HttpClient::Impl {
    foundation::RunLoop& loop = foundation::RunLoop::main();
    CURLM* multi = nullptr;
    // Atomic because send() may be called from any thread; the first id given out is 1.
    std::atomic<RequestId> lastId{0};
    bool stopping = false;  // main thread

    // Main thread: the transfers under way, their sockets and the multi handle's timeout.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::unordered_map<curl_socket_t, foundation::RunLoop::WatchId> sockets;
    // The one pending timer for libcurl's timeout; 0 when none is scheduled.
    foundation::RunLoop::TaskId timer = 0;
    // Reset handles that belong to no transfer, at most kSpareHandles of them; the destructor
    // frees them.
    std::vector<CURL*> spare;

    // The download worker: commands and handles on a thread and multi handle of their own.
    struct Worker {
        CURLM* multi = nullptr;
        std::thread thread;
        std::mutex mutex;  // guards the two below
        std::vector<std::function<void()>> incoming;
        bool stopping = false;
        // Callers' handles on this multi handle, each with the callback that receives its
        // CURLcode. The worker removes handles from the multi handle but does not free them.
        std::unordered_map<CURL*, std::function<void(int)>> external;  // worker thread only
        void run();
    };
    std::mutex workerMutex;  // guards starting and stopping the worker
    std::unique_ptr<Worker> worker;
    // Stays true after shutdown, so that postToWorker() does not start a second worker.
    bool workerStopped = false;

    void start(std::unique_ptr<Transfer> t);
    void finish(Transfer& t, CURLcode code, const std::string& detail = {});
    void act(curl_socket_t socket, int flags);
    void collectEnded();
    void abandon(bool complete);

    static int onSocket(CURL* easy, curl_socket_t s, int what, void* impl, void* socketp);
    static int onTimer(CURLM* multi, long timeoutMs, void* impl);
};

// Called by libcurl when its interest in a socket changes. The map tells a new socket, which gets
// a watch, from a known one, whose events are replaced as a whole.
int HttpClient::Impl::onSocket(CURL*, curl_socket_t s, int what, void* p, void*) {
    auto& impl = *static_cast<Impl*>(p);
    using foundation::RunLoop;
    auto it = impl.sockets.find(s);
    if (what == CURL_POLL_REMOVE) {
        if (it != impl.sockets.end()) {
            impl.loop.unwatch(it->second);
            impl.sockets.erase(it);
        }
        return 0;
    }
    unsigned events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= RunLoop::kReadable;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= RunLoop::kWritable;
    if (it != impl.sockets.end()) {
        impl.loop.setWatchEvents(it->second, events);
    } else {
        impl.sockets[s] = impl.loop.watch(s, events, [&impl, s](unsigned ready) {
            int flags = 0;
            if (ready & RunLoop::kReadable) flags |= CURL_CSELECT_IN;
            if (ready & RunLoop::kWritable) flags |= CURL_CSELECT_OUT;
            impl.act(s, flags);
        });
    }
    return 0;
}

// Each call replaces the previous timeout: a negative value only cancels it, and 250 schedules a
// timer of 0.25 seconds.
int HttpClient::Impl::onTimer(CURLM*, long timeoutMs, void* p) {
    auto& impl = *static_cast<Impl*>(p);
    if (impl.timer) impl.loop.cancelIoTimer(impl.timer);
    impl.timer = 0;
    if (timeoutMs < 0) return 0;
    impl.timer = impl.loop.scheduleIoTimer(static_cast<double>(timeoutMs) / 1000.0, [&impl] {
        // Cleared before act(), because libcurl may call onTimer again from inside it. Clearing
        // afterwards would wipe the new timer's id, and that timer could no longer be cancelled.
        impl.timer = 0;
        impl.act(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

// Gives libcurl the chance to work on one socket, or on its expired timeouts when the socket is
// CURL_SOCKET_TIMEOUT, and then collects whatever ended as a result.
void HttpClient::Impl::act(curl_socket_t socket, int flags) {
    int active = 0;
    curl_multi_socket_action(multi, socket, flags, &active);
    collectEnded();
}

void HttpClient::Impl::collectEnded() {
    // Gathered first: a completion may send again.
    std::vector<std::pair<CURL*, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) ended.emplace_back(msg->easy_handle, msg->data.result);
    }
    for (const auto& [easy, result] : ended) {
        auto it = running.find(easy);
        // An earlier completion in this loop may have abandoned the remaining transfers, so an
        // ended handle need not be in the map any more.
        if (it == running.end()) continue;
        auto t = std::move(it->second);
        // Erased before finish() runs the completion, which may itself add to or empty the map.
        running.erase(it);
        finish(*t, result);
    }
}

void HttpClient::Impl::start(std::unique_ptr<Transfer> t) {
    CURL* reuse = nullptr;
    if (!spare.empty()) {
        reuse = spare.back();
        spare.pop_back();
    }
    // A failure here or in the next step destroys the transfer on return, together with its
    // handle, even one taken from the spares. Only the completion survives, in the posted call.
    if (CURLcode rc = configure(*t, reuse); rc != CURLE_OK)
        return postCompletion(std::move(t->completion), transportError(rc, t->errorBuffer));
    if (CURLMcode rc = curl_multi_add_handle(multi, t->easy); rc != CURLM_OK)
        return postCompletion(std::move(t->completion), transportError(CURLE_FAILED_INIT, curl_multi_strerror(rc)));
    t->onTheWire = loop.outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands);
    running.emplace(t->easy, std::move(t));
}

// Ends a transfer that has left `running`: its handle goes back to the spares, its completion runs.
void HttpClient::Impl::finish(Transfer& t, CURLcode code, const std::string& detail) {
    // Built while the handle still holds its results, since the reset below clears the status and
    // content type. The content type points into the handle's memory and is therefore copied.
    auto reply = [&]() -> foundation::Result<HttpResponse> {
        if (code != CURLE_OK) {
            std::string why = detail.empty() ? t.errorBuffer : detail;
            if (t.tooLarge) why = "reply larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
            return transportError(static_cast<CURLcode>(connectPhaseResult(t.easy, code)), why);
        }
        HttpResponse& r = t.response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        const char* type = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
        if (type) r.contentType = type;
        return std::move(r);
    }();
    // The handle has to leave the multi handle before it is reset. It joins the spares before the
    // completion runs, so a request sent from there can already reuse it.
    curl_multi_remove_handle(multi, t.easy);
    if (spare.size() < kSpareHandles) {
        curl_easy_reset(t.easy);
        spare.push_back(std::exchange(t.easy, nullptr));
    }
    if (t.completion) t.completion(reply);
}

// Ends every transfer: with a "shut down" completion through the loop, or silently.
void HttpClient::Impl::abandon(bool complete) {
    // Moved out first, so the map is already empty while transfers are being ended. The handles
    // are freed with the moved map and do not return to the spares.
    auto all = std::move(running);
    running.clear();
    for (auto& [easy, t] : all) {
        curl_multi_remove_handle(multi, easy);
        if (!complete) continue;
        postCompletion(std::move(t->completion), transportError(CURLE_ABORTED_BY_CALLBACK, "client shut down"));
    }
}

// One round runs the queued commands, drives the transfers, reports the ended ones and then
// sleeps. Commands run outside the lock, so they may post further commands.
void HttpClient::Impl::Worker::run() {
    for (;;) {
        std::vector<std::function<void()>> fresh;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mutex);
            fresh.swap(incoming);
            // Read under the same lock as the queue, so commands queued before the stop still run
            // in this last round.
            stop = stopping;
        }
        for (auto& command : fresh) command();
        if (stop) {
            // Takes the first entry anew each time instead of iterating, because a callback may
            // change the map.
            while (!external.empty()) {
                CURL* easy = external.begin()->first;
                auto done = std::move(external.begin()->second);
                external.erase(external.begin());
                curl_multi_remove_handle(multi, easy);
                done(CURLE_ABORTED_BY_CALLBACK);
            }
            return;
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        // Done handles are gathered first: a `done` may add or remove handles.
        std::vector<std::pair<CURL*, CURLcode>> ended;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) ended.emplace_back(msg->easy_handle, msg->data.result);
        }
        for (const auto& [easy, result] : ended) {
            // Looked up again because an earlier callback may have removed this handle.
            if (auto ext = external.find(easy); ext != external.end()) {
                auto done = std::move(ext->second);
                external.erase(ext);
                // Removed before the callback runs, so the callback receives a handle that is free
                // to be reused or destroyed.
                curl_multi_remove_handle(multi, easy);
                done(result);
            }
        }
        // Sleeps until there is socket activity, a libcurl timeout, a wakeup or one second has
        // passed. A wakeup sent before this call is not lost: it makes the poll return at once.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    // A reset lets go of the transfers of the state before it; connections stay.
    static const foundation::StateReset reset("HttpClient", [] { client.abandonAll(); });
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    static std::once_flag curlInit;
    // Has to come before any other libcurl call, and only once for the process however many
    // clients are made.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURLM* m = impl_->multi = curl_multi_init();
    curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    curl_multi_setopt(m, CURLMOPT_SOCKETDATA, impl_.get());
    curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
    curl_multi_setopt(m, CURLMOPT_TIMERDATA, impl_.get());
}

HttpClient::~HttpClient() {
    // Ends the transfers and joins the worker first, since both use handles that are freed below.
    // After an earlier shutdown() this call finds nothing left to end.
    shutdown();
    for (CURL* e : impl_->spare) curl_easy_cleanup(e);
    impl_->spare.clear();
    // Closing the connections reports their sockets removed; then nothing is left watched.
    curl_multi_cleanup(impl_->multi);
    for (const auto& [socket, id] : impl_->sockets) impl_->loop.unwatch(id);
    if (impl_->timer) impl_->loop.cancelIoTimer(impl_->timer);
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->completion = std::move(completion);
    const RequestId id = t->id = ++impl_->lastId;
    // Runs on the loop thread only, because the stop flag, the running map and the multi handle
    // are not locked. Its checks are made when the request starts, so one sent from another thread
    // can still meet a shutdown that came in between.
    auto begin = [impl = impl_.get()](std::unique_ptr<Transfer> t) {
        if (impl->stopping)
            return postCompletion(std::move(t->completion),
                                  transportError(CURLE_ABORTED_BY_CALLBACK, "client shut down"));
        if (foundation::Reachability::shared().isOffline())
            return postCompletion(std::move(t->completion), notConnectedError());
        impl->start(std::move(t));
    };
    if (impl_->loop.isLoopThread()) {
        begin(std::move(t));
    } else {
        // A lambda that owned the unique_ptr directly could not be copied; the shared holder makes
        // it copyable.
        auto held = std::make_shared<std::unique_ptr<Transfer>>(std::move(t));
        impl_->loop.post([begin, held] { begin(std::move(*held)); });
    }
    return id;
}

// Drops the transfers without running their completions; the client stays usable, and handles on
// the worker are not touched.
void HttpClient::abandonAll() {
    VELLORA_CHECK_MAIN_THREAD();
    impl_->abandon(false);
}

// False means that the worker has been shut down and the command will not run.
bool HttpClient::postToWorker(std::function<void()> command) {
    Impl& impl = *impl_;
    std::lock_guard<std::mutex> guard(impl.workerMutex);
    if (impl.workerStopped) return false;
    if (!impl.worker) {
        impl.worker = std::make_unique<Impl::Worker>();
        impl.worker->multi = curl_multi_init();
        impl.worker->thread = std::thread([w = impl.worker.get()] { w->run(); });
    }
    {
        std::lock_guard<std::mutex> lock(impl.worker->mutex);
        impl.worker->incoming.push_back(std::move(command));
    }
    // Interrupts the worker's poll; without it a command could wait up to a second.
    curl_multi_wakeup(impl.worker->multi);
    return true;
}

bool HttpClient::addEasyHandle(void* easy, std::function<void(int)> done) {
    auto& w = *impl_->worker;
    CURL* e = static_cast<CURL*>(easy);
    // On failure nothing is recorded, so the callback is not kept and will not run.
    if (curl_multi_add_handle(w.multi, e) != CURLM_OK) return false;
    w.external[e] = std::move(done);
    return true;
}

void HttpClient::removeEasyHandle(void* easy) {
    auto& w = *impl_->worker;
    CURL* e = static_cast<CURL*>(easy);
    // The callback is dropped without being called. A handle that has already ended is no longer
    // in the map and is left alone.
    if (w.external.erase(e) != 0) curl_multi_remove_handle(w.multi, e);
}

void HttpClient::shutdown() {
    VELLORA_CHECK_MAIN_THREAD();
    impl_->stopping = true;
    impl_->abandon(true);
    // Taken out under the lock but joined after its release: a command that calls postToWorker()
    // meanwhile is refused instead of blocking on a mutex held by the thread that waits for it.
    std::unique_ptr<Impl::Worker> worker;
    {
        std::lock_guard<std::mutex> guard(impl_->workerMutex);
        impl_->workerStopped = true;
        worker = std::move(impl_->worker);
    }
    if (!worker) return;
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        worker->stopping = true;
    }
    curl_multi_wakeup(worker->multi);
    // Blocks the main thread until the worker has run its last commands and callbacks. Only then
    // may the multi handle be freed, as the worker uses it to the end.
    worker->thread.join();
    curl_multi_cleanup(worker->multi);
}

}  // namespace net
