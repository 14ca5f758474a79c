/*
 * Runs a real HTTP server on a free loopback port inside the test process, with its own listening
 * thread and a pool for the connections. Each request is logged, then answered by a file route
 * (GET only), by the script set for its path, or by the default script. Routes, scripts and the
 * log are shared between the test and the server's threads under one mutex, which is released
 * before a script runs or content is sent. Destruction wakes paused scripts, stops the listener,
 * breaks open connections and joins the thread, in that order.
 */
#include "tests/harness/FakeService.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

// Byte 0 is 7, byte 1 is 38 and byte 8 is (248 + 7) % 251 = 4. A byte depends only on its
// position, so any part of a file can be checked without the rest.
std::uint8_t patternByte(std::uint64_t i) { return static_cast<std::uint8_t>((31 * (i % 251) + 7) % 251); }

std::string patternBytes(std::uint64_t offset, std::size_t count) {
    std::string out(count, '\0');
    // The same values as patternByte(), by adding instead of multiplying: v is at most 250 before
    // the step and 281 after it, so one subtraction brings it back into range.
    std::uint64_t v = (31 * (offset % 251) + 7) % 251;
    for (std::size_t k = 0; k < count; ++k) {
        out[k] = static_cast<char>(v);
        v += 31;
        if (v >= 251) v -= 251;
    }
    return out;
}

namespace {
constexpr std::size_t kFileChunk = 256 * 1024;

// The pattern from byte 0 on, one chunk and one period long: any chunk of it is a slice, since
// the pattern repeats every 251 bytes.
const std::string& patternBlock() {
    // The extra 251 bytes leave room for a full chunk from any starting phase, 0 to 250. Built
    // once, on first use.
    static const std::string block = patternBytes(0, kFileChunk + 251);
    return block;
}
}  // namespace

std::string fileRouteBytes(const FileRoute& route, std::uint64_t offset, std::size_t count) {
    std::string out = patternBytes(offset + route.shift, count);
    // The head replaces the first bytes of the file and does not lengthen it. With a head of 12
    // bytes and an offset of 10, out[0] and out[1] come from head[10] and head[11]; an offset past
    // the head skips the loop.
    for (std::uint64_t i = offset; i < route.head.size() && i - offset < count; ++i) out[i - offset] = route.head[i];
    return out;
}

namespace {
// Shuts down every accepted connection of the server on `port`, so that worker threads waiting
// on an idle keep-alive connection end at once instead of after its time-out.
void closeServerConnections(int port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        // Every descriptor of the process is looked at, so the checks below must leave only this
        // server's connections. A client socket in the same process has the port as its peer, not
        // as its local port, and the listening socket has no peer, so both are passed over. The
        // sockets are shut down but not closed, since the worker threads still own the
        // descriptors.
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t len = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) continue;
        // The call above wrote the length of its own result here.
        len = sizeof peer;
        if (ntohs(local.sin_port) != port || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        ::shutdown(fd, SHUT_RDWR);
    }
}
}  // namespace

struct FakeService::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    // Set by the listening thread and read by the constructor, which would otherwise wait forever
    // for a server that failed to start.
    std::atomic<bool> listenEnded{false};

    mutable std::mutex stopMutex;
    mutable std::condition_variable stopCv;
    bool stopping = false;  // guarded by stopMutex

    mutable std::mutex mutex;  // guards the four below
    std::map<std::string, Script> scripts;
    std::map<std::string, FileRoute> files;
    // Until a test sets another default, an unknown path gets an empty 404.
    Script defaultScript = [](const RecordedRequest&) { return FakeReply{404, "", "", 0}; };
    std::vector<RecordedRequest> log;

    static RecordedRequest record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        // Copied as pairs, so a header or parameter sent twice appears twice.
        r.headers.assign(req.headers.begin(), req.headers.end());
        r.params.assign(req.params.begin(), req.params.end());
        r.body = req.body;
        r.remotePort = req.remote_port;
        return r;
    }

    // Answers a GET of a file route; false for other paths.
    bool serveFile(const httplib::Request& req, httplib::Response& res) {
        FileRoute route;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = files.find(req.path);
            if (it == files.end() || req.method != "GET") return false;
            // A copy, so that a long transfer holds no lock and a later setFile() changes only the
            // requests after it.
            route = it->second;
            log.push_back(record(req));
        }
        // The range is answered here: this library version mishandles ranges past the end.
        const_cast<httplib::Request&>(req).ranges.clear();
        std::uint64_t first = 0;
        // The last byte is inclusive, as in the Range header. An empty file has none; 0 keeps the
        // subtraction from wrapping.
        std::uint64_t last = route.size == 0 ? 0 : route.size - 1;
        const std::string range = req.get_header_value("Range");
        if (!route.etag.empty()) res.set_header("ETag", route.etag);
        if (!route.lastModified.empty()) res.set_header("Last-Modified", route.lastModified);
        // Without If-Range the range is honoured. With it, the value must equal the ETag, or the
        // modification date when the route has no ETag; otherwise the whole file is sent, as for a
        // file changed since the first part.
        const bool sameFile = !req.has_header("If-Range") || req.get_header_value("If-Range") ==
                                                                 (route.etag.empty() ? route.lastModified : route.etag);
        if (route.ranges && sameFile && range.rfind("bytes=", 0) == 0 && range.find(',') == std::string::npos) {
            const std::string rangeText = range.substr(6);
            const auto dash = rangeText.find('-');
            // A dash at position 0 ("bytes=-500") is not treated as a range here and gets the
            // whole file.
            if (dash != std::string::npos && dash > 0) {
                first = std::stoull(rangeText.substr(0, dash));
                if (dash + 1 < rangeText.size())
                    last = std::min<std::uint64_t>(last, std::stoull(rangeText.substr(dash + 1)));
                if (first >= route.size || first > last) {
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(route.size));
                    return true;
                }
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                    std::to_string(route.size));
            }
        }
        // Both ends count, so 900 to 999 gives 100 bytes. The formula would give 1 for an empty
        // file, hence its own case.
        const std::uint64_t length = route.size == 0 ? 0 : last + 1 - first;
        res.set_content_provider(
            length, "application/octet-stream", [first, route](size_t offset, size_t want, httplib::DataSink& sink) {
                const std::uint64_t rate = route.bytesPerSecond;
                std::size_t chunk = std::min<std::size_t>(want, kFileChunk);
                if (rate > 0) {
                    // About fifty chunks a second: at 50,000 bytes per second a chunk is 1,000
                    // bytes after a sleep of 20 ms. Below 50 bytes per second the chunk stays at
                    // one byte and the sleep grows, to 100 ms at a rate of 10.
                    chunk = std::min<std::size_t>(chunk, std::max<std::uint64_t>(1, rate / 50));
                    std::this_thread::sleep_for(std::chrono::microseconds(chunk * 1'000'000 / rate));
                }
                // The offset counts from the start of this response, so the start of the range is
                // added to get the place in the file.
                const std::uint64_t at = first + offset;
                if (at >= route.head.size())  // pattern bytes only: sent from the kept block
                    return sink.write(patternBlock().data() + (at + route.shift) % 251, chunk);
                const std::string bytes = fileRouteBytes(route, at, chunk);
                return sink.write(bytes.data(), bytes.size());
            });
        return true;
    }

    void respond(const RecordedRequest& request, httplib::Response& res) {
        Script script;

        {
            std::lock_guard<std::mutex> lock(mutex);
            // Logged before the script runs, so a script that reads requests() finds its own
            // request there.
            log.push_back(request);
            auto it = scripts.find(request.path);
            if (it != scripts.end()) {
                script = it->second;
            } else {
                script = defaultScript;
            }
        }
        // Called without the lock: a script may sleep, or call the service's own methods, which
        // take the same mutex.
        const FakeReply reply = script(request);
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
        // A stream goes before a paced body, and that before a plain one. No value ends the
        // stream; an empty string sends nothing and lets the server ask again.
        if (reply.stream) {
            res.set_chunked_content_provider(reply.contentType,
                                             [stream = reply.stream](size_t sent, httplib::DataSink& sink) {
                                                 const std::optional<std::string> chunk = stream(sent);
                                                 if (!chunk) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return chunk->empty() || sink.write(chunk->data(), chunk->size());
                                             });
            return;
        }
        if (reply.bytesPerSecond > 0) {
            // The server cuts a requested range out of the provider's content.
            res.set_content_provider(
                reply.body.size(), reply.contentType,
                [body = reply.body, rate = reply.bytesPerSecond](size_t offset, size_t want, httplib::DataSink& sink) {
                    const std::size_t chunk = std::min<std::size_t>(want, std::max<std::uint64_t>(1, rate / 50));
                    std::this_thread::sleep_for(std::chrono::microseconds(chunk * 1'000'000 / rate));
                    return sink.write(body.data() + offset, chunk);
                });
            return;
        }
        res.body = reply.body;
        if (!reply.contentType.empty()) res.set_header("Content-Type", reply.contentType);
    }

    // POST bodies are streamed so that multipart parts keep their order.
    void respondToPost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        RecordedRequest r = record(req);
        if (req.is_multipart_form_data()) {
            // The first callback opens a part and the second adds to the part opened last, as
            // content may come in several pieces. All of it is read before respond(), so the
            // script sees the complete request.
            reader(
                [&](const httplib::MultipartFormData& file) {
                    r.parts.push_back({file.name, file.filename, file.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    r.parts.back().content.append(data, n);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t n) {
                r.body.append(data, n);
                return true;
            });
        }
        respond(r, res);
    }
};

namespace {
// The server's pool of connection threads. httplib's own starts all of them with the server; this
// one starts a thread only when a connection finds none idle, up to `limit`, so that a test making
// a request or two starts a thread or two, not the whole pool.
class GrowingThreadPool : public httplib::TaskQueue {
public:
    explicit GrowingThreadPool(std::size_t limit) : limit_(limit) {}

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        // The new job is already counted. With one idle thread and one job the thread is woken;
        // with a second job before it has woken, 1 < 2 starts another thread. At the limit the job
        // waits until a busy thread comes back to the queue.
        if (idle_ < jobs_.size() && threads_.size() < limit_)
            threads_.emplace_back([this] { work(); });
        else
            wake_.notify_one();
    }
    // The queued connections are served, then the threads end.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without the lock, which the workers need in order to finish. No job may be queued
        // from here on, as the list of threads is being walked.
        for (auto& thread : threads_) thread.join();
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            // A job queued before this thread got here satisfies the condition at once, so its
            // earlier notification is not needed.
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
            // An empty queue after the wait means stopping; while jobs are left they are still
            // run.
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};
}  // namespace

FakeService::FakeService() : impl_(std::make_unique<Impl>()) {
    auto& s = impl_->server;
    auto plain = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        // A file route wins over a script for the same path. POST never comes here, so it always
        // goes to the scripts.
        if (impl->serveFile(req, res)) return;
        impl->respond(Impl::record(req), res);
    };
    s.Get(".*", plain).Put(".*", plain).Patch(".*", plain).Delete(".*", plain).Options(".*", plain);
    s.Post(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { impl->respondToPost(req, res, reader); });
    // Enough threads for many transfers at once; idle keep-alive connections are closed by the
    // destructor, so a generous time-out costs nothing.
    s.new_task_queue = [] { return new GrowingThreadPool(32); };
    s.set_keep_alive_timeout(5);
    s.set_keep_alive_max_count(1000);
    s.set_tcp_nodelay(true);
    // This library version listens with a backlog of 5; deeper, so that bursts of connections
    // are not held back by SYN retries.
    socket_t listener = INVALID_SOCKET;
    s.set_socket_options([&listener](socket_t sock) {
        httplib::default_socket_options(sock);
        listener = sock;
    });
    // Opening the socket runs the options callback above, which is what fills in `listener` for
    // the deeper listen below.
    impl_->port = s.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("FakeService: cannot bind a port");
    ::listen(listener, SOMAXCONN);
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
    });
    while (!s.is_running() && !impl_->listenEnded) std::this_thread::yield();
    if (!s.is_running()) {
        // The destructor does not run when a constructor throws, and destroying a thread not yet
        // joined would end the program.
        impl_->thread.join();
        throw std::runtime_error("FakeService: cannot listen");
    }
}

FakeService::~FakeService() {
    {
        // First, because the join below waits for the connection threads, and one of them may be
        // inside a script's pause().
        std::lock_guard<std::mutex> lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopCv.notify_all();
    impl_->server.stop();
    closeServerConnections(impl_->port);
    impl_->thread.join();
}

int FakeService::port() const { return impl_->port; }

std::string FakeService::baseAddress() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void FakeService::setReply(const std::string& path, FakeReply reply) {
    // A plain reply is a script that ignores its request, so for one path the later of setReply()
    // and setScript() holds.
    setScript(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeService::setScript(const std::string& path, Script script) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->scripts[path] = std::move(script);
}

void FakeService::setFile(const std::string& path, FileRoute route) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->files[path] = route;
}

bool FakeService::hasReply(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The default reply does not count: only paths set by name do.
    return impl_->scripts.count(path) != 0 || impl_->files.count(path) != 0;
}

void FakeService::setDefaultReply(FakeReply reply) {
    setDefaultScript([reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeService::setDefaultScript(Script script) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->defaultScript = std::move(script);
}

void FakeService::pause(double seconds) const {
    std::unique_lock<std::mutex> lock(impl_->stopMutex);
    // Meant for scripts: it returns early, or at once, when the service is being destroyed, so a
    // long pause does not hold up the end of a test.
    impl_->stopCv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return impl_->stopping; });
}

std::vector<RecordedRequest> FakeService::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A copy taken under the lock, which stays as it is while further requests arrive.
    return impl_->log;
}

std::vector<RecordedRequest> FakeService::requestsTo(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : impl_->log) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

std::size_t FakeService::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log.size();
}

void FakeService::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Scripts and file routes stay in place; only the log starts afresh.
    impl_->log.clear();
}

}  // namespace testsupport
