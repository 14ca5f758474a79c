#pragma once
// A FIFO made where a test wants one, watched by a thread of its own: whenever a reader has it
// open (a read that would hang for good), the thread opens its writing end and closes it again,
// so that the reader gets the end of the file instead of hanging the test, and notes that one
// waited.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace testsupport {

class WatchedFifo {
public:
    explicit WatchedFifo(std::filesystem::path path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (made_) thread_ = std::thread([this] { watch(); });
    }
    ~WatchedFifo() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }
    // Whether anything opened the FIFO for reading.
    bool readerWaited() const { return waited_; }

private:
    void watch() {
        while (!stop_) {
            // Opens only while a reader has the FIFO open (ENXIO otherwise); whatever replaced the
            // FIFO at its path is left alone.
            struct stat st {};
            if (::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
                if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
                    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) waited_ = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> waited_{false};
    std::thread thread_;
};

}  // namespace testsupport
