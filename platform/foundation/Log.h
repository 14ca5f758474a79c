#pragma once
// The system log: plain formatted lines, no levels, no file. Tests replace the sink.
// Never pass request bodies, password digests or user ids here.
#include <functional>
#include <string>

namespace foundation {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line (to stderr unless a sink is installed).
void log(const std::string& line);
// printf-style convenience.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink; an empty function restores stderr. Answers the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace foundation
