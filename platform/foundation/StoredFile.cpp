/*
 * Reads a stored file whole into memory, and moves a damaged one aside under a name not yet taken.
 * A read looks at the path, opens it, then checks the open descriptor again, because the item can
 * change between those steps. The outcome is in the status, and text is filled only when that is
 * Read. Setting aside ends with Sandbox::makePrivate, whose answer does not change the path
 * returned.
 */
#include "platform/foundation/StoredFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "platform/foundation/Sandbox.h"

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
    // opened is checked again. A link is opened as such only where links are followed, and then
    // its target's mode is left alone.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // The first open refuses links, so ELOOP tells that the file is reached through one; only then
    // is it opened again with links followed. With links refused, the same ELOOP becomes NotAFile
    // below.
    int fd = ::open(file.c_str(), flags | O_NOFOLLOW);
    bool throughLink = false;
    if (fd < 0 && errno == ELOOP && options.followLinks) {
        fd = ::open(file.c_str(), flags);
        throughLink = true;
    }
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
    if (static_cast<std::uint64_t>(st.st_size) > options.maxBytes) {
        ::close(fd);
        out.status = Status::TooLarge;
        return out;
    }
    // Keeps only the owner's bits: 0644 becomes 0600.
    if (options.tightenPermissions && !throughLink && (st.st_mode & 077) != 0)
        out.tightened = ::fchmod(fd, st.st_mode & 0700) == 0;
    out.text.reserve(static_cast<std::size_t>(st.st_size));  // grown only if the file grows meanwhile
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
        // Exactly maxBytes is accepted. Checking after each chunk keeps the overshoot within one
        // buffer, and clearing the text keeps a partial file from the caller.
        if (out.text.size() > options.maxBytes) {  // grown since the look at its size
            ::close(fd);
            out.text.clear();
            out.status = Status::TooLarge;
            return out;
        }
    }
    ::close(fd);
    out.status = Status::Read;
    return out;
}

std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stem = file.string() + ".corrupt-" + std::to_string(seconds);
    // The first name has no number, so a second try in the same second ends in "-2". Only EEXIST
    // moves on to the next name; another error gives an empty path.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path aside = n == 1 ? fs::path(stem) : fs::path(stem + "-" + std::to_string(n));
        bool renamed = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
        if (!renamed && errno == EINVAL) {  // a file system without the no-replace flag
            std::error_code ec;
            // symlink_status also counts a dangling link as a taken name.
            if (fs::exists(fs::symlink_status(aside, ec)))
                errno = EEXIST;
            else
                renamed = ::rename(file.c_str(), aside.c_str()) == 0;
        }
        if (renamed) {
            Sandbox::makePrivate(aside);
            return aside;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace foundation
