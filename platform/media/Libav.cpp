#include "platform/media/Libav.h"

#include <dlfcn.h>

namespace media {
namespace {

// The versioned names of the libraries the headers were made for.
#define VELLORA_SONAME(name, major) "lib" #name ".so." AV_STRINGIFY(major)
constexpr const char* kAvutil = VELLORA_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = VELLORA_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = VELLORA_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwscale = VELLORA_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
#undef VELLORA_SONAME

struct Loaded {
    Libav functions;
    std::string error;  // empty once everything is resolved
};

Loaded load() {
    Loaded out;
    struct Library {
        const char* soname;
        void* handle = nullptr;
    } avutil{kAvutil}, avcodec{kAvcodec}, avformat{kAvformat}, swscale{kSwscale};
    for (Library* library : {&avutil, &avcodec, &avformat, &swscale}) {
        // Kept open for the life of the process.
        library->handle = dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
        if (!library->handle) {
            const char* why = dlerror();
            out.error = std::string("cannot load ") + library->soname + ": " + (why ? why : "unknown error");
            return out;
        }
    }
#define VELLORA_LIBAV_RESOLVE(library, name)                                                \
    out.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library.handle, #name)); \
    if (!out.functions.name) {                                                              \
        out.error = std::string(library.soname) + " has no " #name;                         \
        return out;                                                                         \
    }
    VELLORA_LIBAV_FUNCTIONS(VELLORA_LIBAV_RESOLVE)
#undef VELLORA_LIBAV_RESOLVE
    out.functions.av_log_set_level(AV_LOG_QUIET);
    out.functions.avformat_network_init();
    return out;
}

}  // namespace

const Libav* libav(std::string* error) {
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

std::string libavErrorText(const Libav& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace media
