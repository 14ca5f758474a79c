#pragma once
// Whole-file replacement that never leaves a torn file: a private temporary file beside the
// target ("<name>.XXXXXX"), fsync, rename over the target, fsync of the folder. The background
// writer does the same on a thread of its own, so that the caller's thread never waits on the disk.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace foundation {

// Writes `data` to `file` with permission bits `mode` (creating the parent folders). Answers
// success; on failure the previous file is untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view data, unsigned mode = 0600);

// Removes the temporary files an interrupted write of `file` left beside it (a process killed
// between the temporary file's creation and its rename). Only names of that exact form go.
void removeAtomicWriteLeftovers(const std::filesystem::path& file);

// Replaces files atomically on a thread of its own, in the order asked. A write still waiting
// when a newer one of the same file comes is dropped for the newer one.
class BackgroundFileWriter {
public:
    using Done = std::function<void(bool ok)>;

    // The process-wide writer (its thread starts with the first write).
    static BackgroundFileWriter& shared();

    BackgroundFileWriter() = default;
    // Writes what is still queued, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Thread-safe. `done` runs on the writer's thread with the outcome of the write that took
    // place (not for a write dropped for a newer one).
    void write(std::filesystem::path file, std::string data, unsigned mode, Done done);
    // Thread-safe: waits until every write asked for before this call has ended.
    void waitIdle();

private:
    struct Job {
        std::filesystem::path file;
        std::string data;
        unsigned mode = 0600;
        Done done;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job> queue_;
    std::uint64_t asked_ = 0;
    std::uint64_t ended_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace foundation
