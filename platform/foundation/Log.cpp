/*
 * Sends each line to the installed sink, or to stderr when there is none. logf formats its text
 * and passes it to log. One mutex guards the sink, so sinkRef must be called with it held.
 */
#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/foundation/ProcessState.h"

namespace foundation {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkRef() {
    static LogSink sink;
    static const StateReset reset(
        "LogSink", [] { setLogSink({}); }, ProcessState::Stage::Foundation);
    return sink;
}
}  // namespace

void log(const std::string& line) {
    LogSink sink;
    {
        // Only the copy is made under the lock. The sink runs after its release, so it may itself
        // call log or setLogSink without deadlock.
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = sinkRef();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This call only measures, and it uses up its argument list, hence the copy.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    log(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

}  // namespace foundation
