/*
 * Opens a library with dlopen and looks up symbols in it, keeping the first failure as text.
 */
#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace foundation {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // dlerror() clears the message it returns, so one call's result is kept.
        const char* why = dlerror();
        error_ = "cannot load " + soname_ + ": " + (why ? why : "unknown error");
    }
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
    void* address = dlsym(handle_, name);
    if (!address && error_.empty()) error_ = soname_ + " has no " + name;
    return address;
}

}  // namespace foundation
