#pragma once
// Whole-file replacement that never leaves a torn file: a private temporary file beside the
// target ("<name>.XXXXXX") renamed over the target. A replaced file survives the end of the process
// (a kill included); a synced one (fsync of the file before the rename, then of the folder) also
// survives a crash of the system. The background writer does the same on a thread of its own, so
// that the caller's thread never waits on the disk.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace foundation {

enum class Durability {
    Replaced,  // atomic for every reader and across a killed process; no fsync
    Synced,    // also on the disk when the call ends
};

// Writes `data` to `file` with permission bits `mode` (creating the parent folders). Answers
// success; on failure the previous file is untouched and errno tells why.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view data, unsigned mode = 0600,
                         Durability durability = Durability::Synced);

// Puts the file as it stands, and its name in its folder, on the disk (fsync of both).
bool syncFile(const std::filesystem::path& file);

// Removes the temporary files an interrupted write of `file` left beside it (a process killed
// between the temporary file's creation and its rename). Only names of that exact form go.
void removeAtomicWriteLeftovers(const std::filesystem::path& file);

// Replaces files atomically on a thread of its own, in the order asked. A write or sync still
// waiting when a newer write of the same file comes is dropped for the newer one, which is then
// synced if either asked for it. Unsynced replaces of one file are paced: one comes at least the
// pace (kReplacePace unless given) after the file's last write, taking the newest contents asked
// for meanwhile (a burst of changes costs one write; a killed process loses at most that span's
// changes). Synced writes and syncs are not held back, nor is anything once waitIdle() waits.
class BackgroundFileWriter {
public:
    using Done = std::function<void(bool ok)>;
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kReplacePace{100};

    // The process-wide writer (its thread starts with the first write).
    static BackgroundFileWriter& shared();

    explicit BackgroundFileWriter(std::chrono::milliseconds replacePace = kReplacePace) : pace_(replacePace) {}
    // Writes what is still queued, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Thread-safe. `done` runs on the writer's thread with the outcome of the write that took
    // place (not for a write dropped for a newer one).
    void write(std::filesystem::path file, std::string data, unsigned mode, Durability durability, Done done);
    // As above, with contents that `make` gives on the writer's thread when the write takes place
    // (never for a write dropped for a newer one).
    void write(std::filesystem::path file, std::function<std::string()> make, unsigned mode, Durability durability,
               Done done);
    // Thread-safe: syncs the file once the writes asked for before have ended (a waiting write of
    // it is synced instead). `done` as for write.
    void sync(std::filesystem::path file, Done done);
    // Thread-safe: waits until every write asked for before this call has ended (those held back
    // by the pace go at once).
    void waitIdle();

private:
    struct Job {
        std::filesystem::path file;
        std::optional<std::string> data;    // none (and no maker): sync the file as it stands
        std::function<std::string()> make;  // the data, made when the write takes place
        unsigned mode = 0600;
        Durability durability = Durability::Synced;
        Clock::time_point due;
        Done done;
        bool writes() const { return data || make; }
    };
    // With the lock held: queues `job` in place of a waiting one of its file; wakes the thread
    // unless it already wakes in time for it.
    void enqueue(Job job);
    void run();

    const std::chrono::milliseconds pace_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job> queue_;
    std::map<std::filesystem::path, Clock::time_point> lastWritten_;
    std::uint64_t asked_ = 0;
    std::uint64_t ended_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace foundation
