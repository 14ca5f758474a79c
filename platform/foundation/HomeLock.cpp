#include "platform/foundation/HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace foundation {

namespace {
HomeLock failed(const std::string& why) {
    HomeLock lock;
    lock.error = why;
    return lock;
}

// A new lock file put in place of `file` already locked; -1 (errno) when it cannot be.
int freshLockFile(const std::filesystem::path& file) {
    std::string name = file.string() + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(name.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(name.c_str());
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// The process number the lock file's holder wrote into it; 0 when it cannot be told.
pid_t holderOf(int fd) {
    char text[32] = {0};
    if (::pread(fd, text, sizeof text - 1, 0) <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// The home may not be written: held when another process holds the lock file, else read-only.
HomeLock readOnly(const std::filesystem::path& file, int why) {
    HomeLock lock;
    lock.outcome = HomeLock::Outcome::ReadOnly;
    lock.error = std::strerror(why);
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lock;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return lock;
    }
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return lock;  // kept open: the shared lock lasts
    if (errno == EWOULDBLOCK) {
        lock.outcome = HomeLock::Outcome::Held;
        lock.holder = holderOf(fd);
    }
    ::close(fd);
    return lock;
}
}  // namespace

HomeLock HomeLock::acquire(const std::filesystem::path& home) {
    std::error_code ec;
    if (!std::filesystem::exists(home, ec)) {
        std::filesystem::create_directories(home.parent_path(), ec);
        if (::mkdir(home.c_str(), 0700) != 0 && errno != EEXIST)
            return failed("cannot make the folder: " + std::string(std::strerror(errno)));
    }
    const std::filesystem::path file = home / kFileName;
    // Kept open for the life of the process: closing it would release the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return readOnly(file, errno);
    if (fd < 0) return failed("cannot open " + file.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(file.string() + " is not a regular file");
    }
    // A lock of the open file itself (not of the process, as fcntl's are): nothing else that
    // opens and closes the file in this process can let it go.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        int own = fd;
        if (st.st_nlink > 1) {
            // A second name of another file: never written through. A fresh file renamed over the
            // name, locked before it appears there, holds the home; the first stays open and locked
            // so that a start that opened it meanwhile finds the home held too.
            own = freshLockFile(file);
            if (own < 0) return failed("cannot replace " + file.string() + ": " + std::strerror(errno));
        }
        // The holder's number, for the message of a later start (failing costs that alone).
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const bool noted = ::ftruncate(own, 0) == 0 && ::pwrite(own, pid.data(), pid.size(), 0) > 0;
        HomeLock lock;
        lock.outcome = Outcome::Locked;
        return lock;
    }
    const int err = errno;
    if (err != EWOULDBLOCK) {
        ::close(fd);
        return failed("cannot lock " + file.string() + ": " + std::strerror(err));
    }
    HomeLock lock;
    lock.outcome = Outcome::Held;
    lock.holder = holderOf(fd);
    ::close(fd);
    return lock;
}

}  // namespace foundation
