#pragma once
// One process per home: an exclusive lock (flock) on a file in the home folder, taken at the
// application's start and held for the life of the process; the file holds the holder's process
// number. The kernel releases the lock however the process ends (SIGKILL included), so a stale
// lock never blocks a later start.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace foundation {

struct HomeLock {
    static constexpr const char* kFileName = "vellora.lock";

    enum class Outcome {
        Locked,  // this process holds the home until it ends
        Held,    // another process holds it: `holder`, 0 when it could not be told
        Failed,  // the lock file could not be made or locked: `error`
        // The home may not be written here (a read-only home, a lock file of another user): no
        // other process holds it for writing; `error` says why. A lock file that can be read stays
        // locked shared, so that a later start that would write finds the home in use.
        ReadOnly,
    };
    Outcome outcome = Outcome::Failed;
    pid_t holder = 0;
    std::string error;

    // Makes the home folder when it is missing (and nothing inside it but the lock file), then
    // takes the lock without waiting. The lock file is never a link nor anything but a file, and
    // one with a second name (a hard link) is locked but replaced by a fresh file, never written.
    static HomeLock acquire(const std::filesystem::path& home);
};

}  // namespace foundation
