#pragma once
// Reading a file the app stored without ever waiting on what stands in its place: only a regular
// file (or a symbolic link to one, unless links are refused) is opened and read. A FIFO, a device,
// a socket or a folder is reported, never opened, so that it cannot block the caller.
#include <filesystem>
#include <string>

namespace foundation {

struct StoredFile {
    enum class Status {
        Read,        // `text` holds the whole file
        Missing,     // nothing at the path
        NotAFile,    // something other than a regular file is there: left as it is
        Unreadable,  // a regular file that could not be opened or read (`error` holds errno)
    };
    Status status = Status::Missing;
    std::string text;
    int error = 0;
    bool tightened = false;  // the file's group or other access was taken away

    struct Options {
        bool followLinks = true;          // false: a symbolic link counts as not a file
        bool tightenPermissions = false;  // take group and other access away from the file read
    };
    static StoredFile read(const std::filesystem::path& file, Options options);
    static StoredFile read(const std::filesystem::path& file) { return read(file, Options{}); }
};

}  // namespace foundation
