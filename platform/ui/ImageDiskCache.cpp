/*
 * Keeps fetched pictures as files and does the disk work as jobs that one worker thread takes from
 * a queue in order. Calls such as read, store, remove and clear only queue a job. files_,
 * totalBytes_ and scanned_ have no lock because only jobs on that thread touch them, while mutex_
 * guards the queue, the job counters and the stop flag. The index is filled from the folder before
 * it is first relied on, so files of earlier runs count against the size bound. A read gives bytes
 * back only when the count and digest in the file's check line both hold.
 */
#include "platform/ui/ImageDiskCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace ui {

namespace {

// Changing this word makes the files already stored fail their check, so each would be removed
// when next read.
constexpr std::string_view kCheckWord = "vellora-image";
constexpr std::size_t kDigestDigits = 64;
// The longest line withCheck can write is 99 characters: 13 for the word, up to 20 for the count,
// 64 for the digest and two spaces.
constexpr std::size_t kMaxCheckLine = 128;

// Each byte gives its high half first: 0x3f becomes "3f". The digits must stay lower case, since
// isDigestName accepts no others and a scan would then overlook the files.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

bool isDigestName(const std::string& name) {
    return name.size() == kDigestDigits && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// What an interrupted atomic write of an entry left: "<digest>.XXXXXX".
bool isLeftoverName(const std::string& name) {
    // The dot and the six characters after it, so a leftover's name is 71 characters long.
    constexpr std::size_t kSuffix = 7;
    // The length is tested first, which keeps the index and the iterators below within the name.
    // Masking with 0xFF gives isalnum a non-negative value even where char is signed.
    return name.size() == kDigestDigits + kSuffix && name[kDigestDigits] == '.' &&
           isDigestName(name.substr(0, kDigestDigits)) &&
           std::all_of(name.begin() + kDigestDigits + 1, name.end(), [](char c) { return std::isalnum(c & 0xFF); });
}

// The check line's length (with its newline) and the count of bytes it announces, read from the
// start of an open file.
std::optional<std::pair<std::size_t, std::uint64_t>> readCheckLine(int fd) {
    // One byte more than the longest line, so a newline right after 128 characters is still seen.
    char head[kMaxCheckLine + 1];
    ssize_t n;
    // pread takes its offset as an argument and leaves the file position alone, so readAll can
    // start at 0 afterwards. A signal's interruption is retried.
    do n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    const std::string_view text(head, static_cast<std::size_t>(n));
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;
    std::istringstream line{std::string(text.substr(0, newline))};
    std::string word;
    std::uint64_t count = 0;
    // The digest is not looked at here: the count is enough to compare with the file's size, and
    // checkedBytes tests the rest.
    if (!(line >> word >> count) || word != kCheckWord) return std::nullopt;
    return std::make_pair(newline + 1, count);
}

// The whole file, `size` bytes, from an open file.
std::optional<std::string> readAll(int fd, std::uint64_t size) {
    // Allocates the full size at once, so the caller must have bounded `size` first, as readNow
    // does with maxBytes_.
    std::string contents(static_cast<std::size_t>(size), '\0');
    std::size_t off = 0;
    while (off < contents.size()) {
        const ssize_t n = ::pread(fd, contents.data() + off, contents.size() - off, static_cast<off_t>(off));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before `size` bytes, for instance because it was shortened
        // after its size was taken; a partial result is not given back.
        if (n <= 0) return std::nullopt;
        off += static_cast<std::size_t>(n);
    }
    return contents;
}

// The check line and the bytes, as a file holds them.
std::string withCheck(const std::string& bytes) {
    // For the 5 bytes "hello" the line takes 81 bytes with its newline (13 + 1 + 1 + 1 + 64 + 1),
    // and the file 86.
    return std::string(kCheckWord) + " " + std::to_string(bytes.size()) + " " + sha256Hex(bytes) + "\n" + bytes;
}

// The bytes of a file's contents when its check line holds for them.
std::optional<std::string> checkedBytes(const std::string& contents) {
    // Only the first newline ends the check line; the picture's bytes may hold others.
    const auto newline = contents.find('\n');
    if (newline == std::string::npos || newline > kMaxCheckLine) return std::nullopt;
    std::istringstream line(contents.substr(0, newline));
    std::string word, digest;
    std::uint64_t count = 0;
    if (!(line >> word >> count >> digest) || word != kCheckWord) return std::nullopt;
    std::string bytes = contents.substr(newline + 1);
    // The count is compared first, so bytes of the wrong length are turned down without hashing
    // them.
    if (bytes.size() != count || sha256Hex(bytes) != digest) return std::nullopt;
    return bytes;
}

}  // namespace

// The first job is posted from the body, when every member is initialized, because post starts the
// thread that uses them. The folder must exist before the scan, and the scan must fill the index
// before the trim can judge it.
ImageDiskCache::ImageDiskCache(fs::path folder, std::uint64_t maxBytes, std::chrono::seconds maxAge)
    : folder_(std::move(folder)), maxBytes_(maxBytes), maxAge_(maxAge) {
    post([this] {
        foundation::Sandbox::createOwnFolder(folder_);  // a link in its place is replaced
        scanIfNeeded();
        trimNow();
    });
}

std::shared_ptr<ImageDiskCache> ImageDiskCache::inCaches() {
    return std::make_shared<ImageDiskCache>(foundation::Sandbox::caches() / kFolderName);
}

// Jobs capture `this`, so the members may go only after the queue has run dry and the thread has
// been joined. The flag is set under the mutex, so the worker cannot miss it between testing its
// condition and going to sleep.
ImageDiskCache::~ImageDiskCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    // Joined without the lock, since the worker needs the mutex to finish its remaining jobs.
    if (thread_.joinable()) thread_.join();
}

// Hashing gives an address of any length and characters a name of fixed length with no path
// separators. It reads only the constant folder_, so callers may use it on their own thread.
fs::path ImageDiskCache::fileOf(const std::string& url) const { return folder_ / sha256Hex(url); }

void ImageDiskCache::read(const std::string& url, ReadDone done) {
    // Taken on the caller's thread before the job is queued, so time spent waiting in the queue
    // counts as outside work too.
    auto work = std::make_shared<foundation::RunLoop::OutsideWork>(
        foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands));
    post([this, file = fileOf(url), done = std::move(done), work]() mutable {
        auto bytes = std::make_shared<std::optional<std::string>>(readNow(file));
        // The answer is posted before the work is released, so the main run loop already holds it
        // when the outside work ends.
        foundation::RunLoop::main().post([done = std::move(done), bytes] { done(std::move(*bytes)); });
        work->release();
    });
}

void ImageDiskCache::store(const std::string& url, std::string bytes) {
    auto work = std::make_shared<foundation::RunLoop::OutsideWork>(
        foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands));
    post([this, file = fileOf(url), bytes = std::move(bytes), work] {
        std::error_code ec;
        // symlink_status does not follow links, so a link in the folder's place also counts as no
        // folder. The index is emptied with it, since its entries describe files that are no
        // longer there.
        if (!fs::is_directory(fs::symlink_status(folder_, ec))) {  // emptied from outside (the settings' clearing)
            files_.clear();
            totalBytes_ = 0;
            foundation::Sandbox::createOwnFolder(folder_);  // a link in its place is replaced
        }
        scanIfNeeded();
        const std::string contents = withCheck(bytes);
        if (foundation::writeFileAtomically(file, contents, 0600, foundation::Durability::Replaced)) {
            // The old entry goes first, or a replaced file would count twice: with 1000 bytes in
            // total, replacing 300 by 500 must give 1200, not 1500.
            forget(file);
            // The size includes the check line, as file_size does in scanIfNeeded, so both ways of
            // filling the index count alike.
            files_[file] = {contents.size(), fs::file_time_type::clock::now()};
            totalBytes_ += contents.size();
            // The new file is the youngest and goes last, but it goes too when it alone exceeds
            // maxBytes_.
            trimNow();
        }
        work->release();
    });
}

void ImageDiskCache::remove(const std::string& url) {
    post([this, file = fileOf(url)] {
        scanIfNeeded();
        std::error_code ec;
        // A file that does not exist is no error here, so removing an address that was never
        // stored does nothing.
        fs::remove(file, ec);
        forget(file);
    });
}

void ImageDiskCache::clear() {
    post([this] {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(folder_, ec))) return;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            // is_regular_file follows links, so the separate is_symlink test is what leaves links
            // alone.
            if ((isDigestName(name) || isLeftoverName(name)) && it->is_regular_file(typeError) &&
                !it->is_symlink(typeError)) {
                std::error_code removed;
                fs::remove(it->path(), removed);
            }
        }
        files_.clear();
        totalBytes_ = 0;
        // The index now stands for the emptied folder, so a later job need not scan it.
        scanned_ = true;
    });
}

// Jobs end in the order they were asked for, so comparing counts is enough: with 5 asked and 3
// ended it waits for two more, and jobs posted meanwhile do not prolong the wait. A read's `done`
// may still be waiting on the main run loop afterwards. Calling this from a job would wait for
// that job itself.
void ImageDiskCache::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t target = asked_;
    idle_.wait(lock, [&] { return ended_ >= target; });
}

void ImageDiskCache::post(Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread starts with the first job; it blocks on the mutex held here until the job is in
    // the queue.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    queue_.push_back(std::move(job));
    ++asked_;
    wake_.notify_one();
}

void ImageDiskCache::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and the work asked for is done
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The job runs unlocked, so other threads can post while the disk is busy.
        lock.unlock();
        job();
        // Destroys what the job captured before it counts as ended, so waitIdle does not return
        // while those captures are still held.
        job = nullptr;
        lock.lock();
        ++ended_;
        idle_.notify_all();
    }
}

void ImageDiskCache::scanIfNeeded() {
    if (scanned_) return;
    // Set before the folder is looked at, so a missing folder or a failed listing is not tried
    // again by each job.
    scanned_ = true;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder_, ec))) return;
    // Only names of the kinds the cache writes are its own: anything else (a folder included) is
    // left as it is.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        std::error_code statError;
        const auto status = fs::symlink_status(path, statError);
        if (statError || !fs::is_regular_file(status)) continue;
        if (isLeftoverName(name)) {
            std::error_code removed;
            fs::remove(path, removed);  // a write cut short
            continue;
        }
        if (!isDigestName(name)) continue;
        const auto size = fs::file_size(path, statError);
        const auto written = fs::last_write_time(path, statError);
        if (statError) continue;
        if (size > maxBytes_) {  // larger than the whole cache: never one it kept
            std::error_code removed;
            fs::remove(path, removed);
            continue;
        }
        // The iterator's path is folder_ joined with the name, the same key fileOf builds, so
        // later stores and removals find this entry.
        files_[path] = {size, written};
        totalBytes_ += size;
    }
}

bool ImageDiskCache::expired(fs::file_time_type written) const {
    // One dated after now has a clock's error or a hand's on it: it would never age.
    const auto now = fs::file_time_type::clock::now();
    // With a limit of 7 days a file written 8 days ago is expired, while one exactly 7 days old is
    // not.
    return written < now - maxAge_ || written > now;
}

void ImageDiskCache::trimNow() {
    // Paths are collected first and removed at the end, because forget erases from files_ and must
    // not do so during a loop over it.
    std::vector<fs::path> gone;
    for (const auto& [path, entry] : files_)
        if (expired(entry.written)) gone.push_back(path);
    if (totalBytes_ > maxBytes_) {
        std::vector<std::pair<fs::file_time_type, fs::path>> byAge;
        for (const auto& [path, entry] : files_)
            if (!expired(entry.written)) byAge.emplace_back(entry.written, path);
        // Pairs sort by time, then by path, so files of equal age go in a fixed order.
        std::sort(byAge.begin(), byAge.end());
        std::uint64_t total = totalBytes_;
        // Expired files are subtracted before younger ones are considered. With a bound of 100 and
        // files of 30 (expired), 50 and 40, the 120 drops to 90 and both others stay.
        for (const auto& path : gone) total -= files_[path].bytes;
        for (const auto& [written, path] : byAge) {
            if (total <= maxBytes_) break;
            total -= files_[path].bytes;
            gone.push_back(path);
        }
    }
    for (const auto& path : gone) {
        std::error_code ec;
        fs::remove(path, ec);
        forget(path);
    }
}

// Touches only the index, never the disk, and does nothing for an unknown file, so callers need
// not check first.
void ImageDiskCache::forget(const fs::path& file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    totalBytes_ -= it->second.bytes;
    files_.erase(it);
}

std::optional<std::string> ImageDiskCache::readNow(const fs::path& file) {
    scanIfNeeded();
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from hanging on a pipe
    // that has no writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {  // none stored, or a link: not a file the cache wrote, left as it is
        forget(file);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> bytes;
    // Asked of the open descriptor, so the type and size belong to the file that will be read,
    // even if the name is replaced meanwhile.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ours) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        std::error_code ec;
        const auto written = fs::last_write_time(file, ec);
        // The size is checked before anything is read: a file larger than the cache, or than its
        // check line announces, is removed unread.
        const auto check = !ec && size <= maxBytes_ && !expired(written) ? readCheckLine(fd) : std::nullopt;
        // Must match exactly: a check line of 81 bytes announcing 5 needs a file of 86. Only then
        // is memory taken for the contents.
        if (check && check->first + check->second == size) {
            if (auto contents = readAll(fd, size)) bytes = checkedBytes(*contents);
        }
    }
    ::close(fd);
    if (!bytes) {  // damaged, expired or too large: fetched again; anything but a file is left
        std::error_code ec;
        if (ours) fs::remove(file, ec);
        forget(file);
    }
    return bytes;
}

}  // namespace ui
