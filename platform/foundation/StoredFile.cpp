#include "platform/foundation/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace foundation {

StoredFile StoredFile::read(const std::filesystem::path& file, Options options) {
    StoredFile out;
    struct stat st {};
    const int statted = options.followLinks ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st);
    if (statted != 0) {
        out.error = errno;
        out.status = out.error == ENOENT ? Status::Missing : Status::Unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.status = Status::NotAFile;
        return out;
    }
    // Without waiting even when the item was swapped for a FIFO since the look above; what was
    // opened is checked again.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (options.followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        out.error = errno;
        out.status = out.error == ENOENT ? Status::Missing : out.error == ELOOP ? Status::NotAFile : Status::Unreadable;
        return out;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.status = Status::NotAFile;
        return out;
    }
    if (options.tightenPermissions && (st.st_mode & 077) != 0) out.tightened = ::fchmod(fd, st.st_mode & 0700) == 0;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = errno;
            ::close(fd);
            out.text.clear();
            out.status = Status::Unreadable;
            return out;
        }
        if (n == 0) break;
        out.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.status = Status::Read;
    return out;
}

}  // namespace foundation
