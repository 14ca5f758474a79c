/*
 * Opens the five media libraries at run time and fills the table of functions through which they
 * are called. load() resolves each name in the header's list, then silences the log and sets up
 * the network layer. libav() runs it once and keeps the table or the error for the life of the
 * process, so a failed load is not tried again.
 */
#include "platform/media/Libav.h"

#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/SharedLibrary.h"

namespace media {
namespace {

// The versioned names of the libraries the headers were made for.
#define VELLORA_SONAME(name, major) "lib" #name ".so." AV_STRINGIFY(major)
constexpr const char* kAvutil = VELLORA_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = VELLORA_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = VELLORA_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kSwscale = VELLORA_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kSwresample = VELLORA_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR);
#undef VELLORA_SONAME

struct Loaded {
    Libav functions;
    std::string error;  // empty once everything is resolved
};

Loaded load() {
    Loaded out;
    const foundation::SharedLibrary avutil(kAvutil), avcodec(kAvcodec), avformat(kAvformat), swscale(kSwscale),
        swresample(kSwresample);
// The type of each pointer comes from the library headers, so the cast matches the declared
// signature.
#define VELLORA_LIBAV_RESOLVE(library, name) \
    out.functions.name = reinterpret_cast<decltype(&::name)>(library.symbol(#name));
    VELLORA_LIBAV_FUNCTIONS(VELLORA_LIBAV_RESOLVE)
#undef VELLORA_LIBAV_RESOLVE
    for (const auto* library : {&avutil, &avcodec, &avformat, &swscale, &swresample})
        if (out.error.empty()) out.error = library->error();
    // Checked before the first call through the table, whose pointers may be null after a failure.
    if (!out.error.empty()) return out;
    out.functions.av_log_set_level(AV_LOG_QUIET);
    out.functions.avformat_network_init();
    return out;
}

}  // namespace

const foundation::Result<const Libav*>& libav() {
    // Statics are initialised once even when several threads arrive together. The outcome points
    // into `loaded`, which must live as long.
    static const Loaded loaded = load();
    static const foundation::Result<const Libav*> outcome = loaded.error.empty()
                                                                ? foundation::Result<const Libav*>(&loaded.functions)
                                                                : foundation::Error{kLibavErrorDomain, 1, loaded.error};
    return outcome;
}

std::string libavErrorText(const Libav& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace media
