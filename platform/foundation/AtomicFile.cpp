/*
 * Replaces a file by writing a temporary sibling and renaming it over the target, so a reader
 * finds the old contents or the new, not a mixture. The background writer feeds the same functions
 * from a queue holding at most one waiting job per file: callers add jobs under the mutex, and
 * run() takes them from the front and works with the lock released. Each job is counted once in
 * asked_ and once in ended_, which waitIdle() compares.
 */
#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace foundation {
namespace fs = std::filesystem;

namespace {
constexpr const char kTemplateSuffix[] = ".XXXXXX";
// The array's eight bytes less the terminator and the dot: the six characters mkstemp fills in.
constexpr std::size_t kRandomLength = sizeof kTemplateSuffix - 2;

// write() may take only part of the data, so each round goes on from `off`; an interrupted call is
// repeated.
bool writeAll(int fd, std::string_view data) {
    std::size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder's entry of a renamed file.
void syncFolder(const fs::path& file) {
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// mkstemp's replacement characters.
bool isTemplateChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

bool writeFileAtomically(const fs::path& file, std::string_view data, unsigned mode, Durability durability) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // In the target's own folder, because rename cannot cross file systems. mkstemp puts the
    // chosen name back into `tmp`.
    std::string tmp = file.string() + kTemplateSuffix;
    const int fd = ::mkstemp(tmp.data());  // created 0600
    if (fd < 0) return false;
    // fsync has to come before the rename, or a synced file's name could lead to contents not yet
    // on the disk. The chain stops at the first failure, whose errno is saved because close and
    // unlink may change it.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, data) &&
              (durability == Durability::Replaced || ::fsync(fd) == 0);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    if (durability == Durability::Synced) syncFolder(file);
    return true;
}

bool syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    syncFolder(file);
    return ok;
}

// For "a.json" the prefix is "a.json." (7 characters), so only 13-character names such as
// "a.json.x7Kq2Z" match. A write still running has a temporary file of the same form, so this must
// not overlap a write of `file`.
void removeAtomicWriteLeftovers(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    fs::directory_iterator it(file.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix)) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), isTemplateChar))
            continue;
        std::error_code typeError;
        // is_regular_file follows links, so the second test is what spares a link to a file.
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

BackgroundFileWriter& BackgroundFileWriter::shared() {
    static BackgroundFileWriter writer;
    return writer;
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        // Set under the lock, so run() cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFileWriter::write(fs::path file, std::string data, unsigned mode, Durability durability, Done done) {
    std::unique_lock<std::mutex> lock(mutex_);
    enqueue({std::move(file), std::move(data), {}, mode, durability, {}, std::move(done)});
}

void BackgroundFileWriter::write(fs::path file, std::function<std::string()> make, unsigned mode, Durability durability,
                                 Done done) {
    std::unique_lock<std::mutex> lock(mutex_);
    enqueue({std::move(file), std::nullopt, std::move(make), mode, durability, {}, std::move(done)});
}

void BackgroundFileWriter::sync(fs::path file, Done done) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.file == file; });
    if (same != queue_.end() && same->writes()) {
        // The waiting write of the file is synced instead, at once; its outcome stands for both.
        same->durability = Durability::Synced;
        same->due = Clock::now();
        wake_.notify_one();
        return;
    }
    enqueue({std::move(file), std::nullopt, {}, 0600, Durability::Synced, {}, std::move(done)});
}

void BackgroundFileWriter::enqueue(Job job) {
    ++asked_;
    const auto now = Clock::now();
    job.due = now;
    // With a pace of 100 ms and a last write at 1000 ms, a replace asked for at 1030 ms is due at
    // 1100 ms.
    if (job.durability == Durability::Replaced)
        if (auto last = lastWritten_.find(job.file); last != lastWritten_.end())
            job.due = std::max(now, last->second + pace_);
    // The thread sleeps until the first job is due, or for good on an empty queue; a job behind
    // the first waits for it.
    bool wake = queue_.empty() || job.due <= now;
    auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.file == job.file; });
    if (same != queue_.end()) {
        // The older write or sync never happens (it counts as ended); what it promised, the newer keeps.
        if (same->durability == Durability::Synced) {
            job.durability = Durability::Synced;
            job.due = now;
            wake = true;
        }
        queue_.erase(same);
        ++ended_;
    }
    queue_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    if (wake) wake_.notify_one();
}

// Must not be called from `make` or `done`: they run on the writer's thread before their job
// counts as ended, so the wait would be for itself.
void BackgroundFileWriter::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t target = asked_;
    if (ended_ >= target) return;
    const auto now = Clock::now();
    for (Job& job : queue_) job.due = std::min(job.due, now);
    wake_.notify_one();
    idle_.wait(lock, [&] { return ended_ >= target; });
}

void BackgroundFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        // A copy: wait_until reads its deadline again after waking, when an enqueue may have
        // moved the queue's elements.
        const Clock::time_point due = queue_.front().due;
        // Stopping ignores the pace. After a sleep the loop starts over, since the front job or
        // its due time may have changed.
        if (!stopping_ && due > Clock::now()) {
            wake_.wait_until(lock, due);
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.erase(queue_.begin());
        // Callers can queue more during the disk work, and `make` and `done` may call write()
        // themselves. The job has left the queue, so a newer write of its file lines up behind it
        // instead of replacing it.
        lock.unlock();
        if (job.make) job.data = job.make();
        const bool ok =
            job.data ? writeFileAtomically(job.file, *job.data, job.mode, job.durability) : syncFile(job.file);
        if (job.done) job.done(ok);
        lock.lock();
        if (job.writes()) {
            const auto now = Clock::now();
            // Entries older than the pace can no longer hold a write back.
            std::erase_if(lastWritten_, [&](const auto& entry) { return entry.second + pace_ <= now; });
            lastWritten_[job.file] = now;
        }
        ++ended_;
        idle_.notify_all();
    }
}

}  // namespace foundation
