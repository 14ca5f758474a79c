/*
 * Answers each HTTP connection on loopback with raw bytes chosen by a script, then ends the
 * connection the way the reply asks. The constructor binds the socket and starts one accepting
 * thread, which gives each connection a thread of its own. That thread reads a request head, logs
 * it, runs the script and sends the result. Threads block only in poll together with a stop pipe,
 * or in the script or a send, so the destructor can wake the waiting ones with a single write and
 * then join them.
 */
#include "tests/harness/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

struct FaultServer::Impl {
    Script script;
    int listener = -1;
    int port = 0;
    int stopPipe[2] = {-1, -1};  // readable once the server goes
    std::thread acceptor;

    // Held only briefly, never while the script runs or bytes are sent, so a script may itself
    // call requests().
    mutable std::mutex mutex;  // guards the two below
    std::vector<RecordedRequest> log;
    std::vector<std::thread> connections;

    // Waits until `fd` is readable or the server stops; false on stop.
    bool waitReadable(int fd) const {
        // The stop byte is never read out of the pipe, so it stays readable and wakes every thread
        // that polls it, now or later.
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) continue;
            // Stop is tested before the descriptor, so pending data cannot keep a thread going
            // once the server ends.
            if (fds[1].revents != 0) return false;
            if (fds[0].revents != 0) return true;
        }
    }

    // Waits `seconds` unless the server stops first; false on stop.
    bool waitUnlessStopped(double seconds) const {
        pollfd fds[1] = {{stopPipe[0], POLLIN, 0}};
        // poll answers 0 only when the time ran out: 1.5 seconds becomes a 1500 ms timeout, and
        // the stop byte makes it return 1 early.
        return ::poll(fds, 1, static_cast<int>(seconds * 1000)) == 0;
    }

    // Sends all of `bytes`; false when the peer went.
    static bool sendAll(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // A send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL,
            // writing to a client that has left would raise SIGPIPE and end the whole test
            // process.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Turns "GET /a?b=1 HTTP/1.1" into method "GET" and path "/a"; the query is dropped, not
    // stored as params. Header lines are split at their first colon, and lines without one are
    // skipped.
    static RecordedRequest parse(const std::string& head) {
        RecordedRequest r;
        std::istringstream in(head);
        std::string line;
        std::getline(in, line);
        std::istringstream first(line);
        std::string target;
        first >> r.method >> target;
        r.path = target.substr(0, target.find('?'));
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            r.headers.emplace_back(line.substr(0, colon), value);
        }
        return r;
    }

    void serve(int fd) {
        std::string head;
        char buffer[4096];
        // The whole head is searched after each read, so a blank line split across two reads is
        // still found.
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (!waitReadable(fd)) return (void)::close(fd);
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return (void)::close(fd);
            head.append(buffer, static_cast<std::size_t>(n));
        }
        RecordedRequest request = parse(head);
        std::size_t index;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Index and log entry are taken under one lock, so the index given to the script is
            // also the request's position in requests().
            index = log.size();
            log.push_back(request);
        }
        const Reply reply = script(index, request);
        bool open = sendAll(fd, reply.bytes);
        for (const auto& piece : reply.later) {
            // A lost client or a stopping server skips the remaining pieces, but the chosen end
            // below still runs.
            if (!open || !waitUnlessStopped(piece.after)) break;
            open = sendAll(fd, piece.bytes);
        }
        switch (reply.end) {
        case Reply::End::Close: ::shutdown(fd, SHUT_WR); break;
        case Reply::End::Reset: {
            // Lingering for zero seconds makes the close below send RST instead of an orderly FIN.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            break;
        }
        case Reply::End::Stall:
            // Incoming bytes are read and thrown away, so the wait ends only when the client
            // leaves or the server stops.
            while (waitReadable(fd)) {
                if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
            }
            break;
        }
        ::close(fd);
    }

    void acceptLoop() {
        while (waitReadable(listener)) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex);
            connections.emplace_back([this, fd] { serve(fd); });
        }
    }
};

FaultServer::FaultServer(Script script) : FaultServer(std::move(script), 0) {}

FaultServer::FaultServer(Script script, int port) : impl_(std::make_unique<Impl>()) {
    impl_->script = std::move(script);
    if (::pipe(impl_->stopPipe) != 0) throw std::runtime_error("FaultServer: pipe");
    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t len = sizeof addr;
    const int reuse = 1;
    // Lets a second server bind a fixed port while old connections on it are still in TIME_WAIT.
    if (impl_->listener >= 0) ::setsockopt(impl_->listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (impl_->listener < 0 || ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(impl_->listener, SOMAXCONN) != 0 ||
        ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("FaultServer: cannot listen");
    }
    impl_->port = ntohs(addr.sin_port);
    // Started last, because the thread reads the listener and the stop pipe straight away.
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
}

FaultServer::~FaultServer() {
    (void)!::write(impl_->stopPipe[1], "x", 1);
    // With the accepting thread finished, no connection can be added to the list taken below.
    impl_->acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        connections.swap(impl_->connections);
    }
    // Joined outside the lock, since a connection may still need the mutex to log its request;
    // holding it here would deadlock.
    for (auto& t : connections) t.join();
    ::close(impl_->listener);
    ::close(impl_->stopPipe[0]);
    ::close(impl_->stopPipe[1]);
}

std::string FaultServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int FaultServer::port() const { return impl_->port; }

std::vector<RecordedRequest> FaultServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

// Adds no Content-Length itself, so a script can leave it out or give a wrong one.
std::string FaultServer::head(int status, const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

}  // namespace testsupport
