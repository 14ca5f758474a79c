#pragma once
// Reading a file the app stored without ever waiting on what stands in its place: only a regular
// file (or a symbolic link to one, unless links are refused) is opened and read. A FIFO, a device,
// a socket or a folder is reported, never opened, so that it cannot block the caller. A file
// larger than the caller's bound is reported unread.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace foundation {

struct StoredFile {
    enum class Status {
        Read,        // `text` holds the whole file
        Missing,     // nothing at the path
        NotAFile,    // something other than a regular file is there: left as it is
        Unreadable,  // a regular file that could not be opened or read (`error` holds errno)
        TooLarge,    // a regular file larger than `maxBytes`: not read
    };
    Status status = Status::Missing;
    std::string text;
    int error = 0;
    bool tightened = false;  // the file's group or other access was taken away

    struct Options {
        bool followLinks = true;  // false: a symbolic link counts as not a file
        // Take group and other access away from the file read; never from one reached through a
        // symbolic link, which is not the app's.
        bool tightenPermissions = false;
        std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
    };
    static StoredFile read(const std::filesystem::path& file, Options options);
    static StoredFile read(const std::filesystem::path& file) { return read(file, Options{}); }
};

// Renames a damaged store to "<name>.corrupt-<seconds since 1970>[-N]", never over an earlier
// copy, and takes group and other access away from it unless it is a link. Answers the new path,
// empty when it could not be renamed.
std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file);

}  // namespace foundation
