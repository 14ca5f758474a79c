#pragma once
// A shared library opened at run time (dlopen), so that a process loads it, and what it pulls in,
// only once it needs it. Opened for the life of the process: the handle is never closed.
#include <string>

namespace foundation {

class SharedLibrary {
public:
    // Opens `soname` (a versioned name such as "libcairo.so.2"), its symbols kept local.
    explicit SharedLibrary(const char* soname);

    bool isOpen() const { return handle_ != nullptr; }
    // The address of `name` in the library or what it pulls in; null when it is not open or has
    // no such symbol.
    void* symbol(const char* name) const;
    // Why the library could not be opened, or which symbol was missing: the first failure.
    const std::string& error() const { return error_; }

private:
    std::string soname_;
    void* handle_ = nullptr;
    mutable std::string error_;
};

}  // namespace foundation
