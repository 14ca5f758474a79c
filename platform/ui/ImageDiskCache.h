#pragma once
// The remote-image loader's pictures on disk, in a folder of their own (under Library/Caches):
// one file per address, named by the SHA-256 of the address (64 hex digits), holding a check line
// (the bytes' count and their SHA-256) and the bytes as fetched. A file is written atomically; one
// whose check fails, older than the age limit or dated after now, is removed when read, and one
// larger than the cache's bound or than its check line announces is removed unread. The folder is
// kept within its bounds at start and after each store: files expired as above go, then the
// oldest (by the time they were written) until the rest fits the size limit; so do what an
// interrupted write left and files larger than the bound. Only names of the kinds the cache writes
// are ever removed, never a folder; a link in place of the cache's folder is replaced by a folder
// of its own, never followed.
//
// Reads, stores and trimming run in order on a thread of the cache's own, so that the main
// thread never waits on the disk; a read's answer is posted to the main run loop. Reads and
// stores are outside work until they end: a skipping clock stands still for them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ui {

class ImageDiskCache {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = 100ull * 1024 * 1024;
    static constexpr std::chrono::seconds kDefaultMaxAge{7 * 24 * 3600};
    // Its folder under Library/Caches.
    static constexpr const char* kFolderName = "RemoteImages";

    using ReadDone = std::function<void(std::optional<std::string> bytes)>;

    // Trims `folder` (created when missing) to the bounds on its thread, as a launch does.
    explicit ImageDiskCache(std::filesystem::path folder, std::uint64_t maxBytes = kDefaultMaxBytes,
                            std::chrono::seconds maxAge = kDefaultMaxAge);
    // The cache in Library/Caches/kFolderName with the default bounds.
    static std::shared_ptr<ImageDiskCache> inCaches();
    // Ends the work asked for, then the thread.
    ~ImageDiskCache();
    ImageDiskCache(const ImageDiskCache&) = delete;
    ImageDiskCache& operator=(const ImageDiskCache&) = delete;

    // The bytes stored for `url`, or none (none stored; a damaged or expired file, which is
    // removed). `done` runs on the main run loop.
    void read(const std::string& url, ReadDone done);
    // Stores `bytes` for `url` in place of what was stored, then trims.
    void store(const std::string& url, std::string bytes);
    // Removes what is stored for `url` (bytes that turned out to be no picture).
    void remove(const std::string& url);
    // Removes every file of the folder.
    void clear();
    // Waits until the work asked for before the call has ended.
    void waitIdle();

    const std::filesystem::path& folder() const { return folder_; }
    // The file that holds `url`'s bytes.
    std::filesystem::path fileOf(const std::string& url) const;

private:
    using Job = std::function<void()>;
    struct Entry {
        std::uint64_t bytes = 0;
        std::filesystem::file_time_type written;
    };
    void post(Job job);
    void run();
    // On the thread: the folder's files, read once from the disk.
    void scanIfNeeded();
    void trimNow();
    // Older than the age limit, or dated after now.
    bool expired(std::filesystem::file_time_type written) const;
    void forget(const std::filesystem::path& file);
    std::optional<std::string> readNow(const std::filesystem::path& file);

    const std::filesystem::path folder_;
    const std::uint64_t maxBytes_;
    const std::chrono::seconds maxAge_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::uint64_t asked_ = 0;
    std::uint64_t ended_ = 0;
    bool stopping_ = false;
    std::thread thread_;

    // The thread's own.
    bool scanned_ = false;
    std::map<std::filesystem::path, Entry> files_;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace ui
