#pragma once
// A network input for the media libraries that reads on from the byte it reached when the
// connection breaks (closed early, reset, or silent past the read timeout), after a wait that
// grows with each try in a row, up to a last try, after which the network counts as lost. A
// server that serves no byte ranges is read once, from the start, as it comes. Internal to
// platform/media; one thread's.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/Libav.h"

namespace media {

class ResumingInput {
public:
    struct Hooks {
        // Stops every read and connection at once when it answers non-zero.
        AVIOInterruptCB interrupt{};
        // Waits `seconds` between tries; false when the wait was cut short because the reader goes.
        std::function<bool(double seconds)> wait;
        // Told true when a broken connection is being tried again, false when bytes come again.
        std::function<void(bool resuming)> resuming;
        // A first connection that fails on the network's side (refused, reset, closed or silent
        // before the reply) is tried again as a broken one is; otherwise the open fails at once.
        bool retryStart = false;
    };
    // Seconds of the first wait, the longest, and how many tries in a row before the read fails.
    static constexpr double kFirstWait = 0.25;
    static constexpr double kLongestWait = 8.0;
    static constexpr int kMostTries = 10;

    ResumingInput(const Libav& av, std::string location, const char* protocols, double readTimeout, Hooks hooks);
    ~ResumingInput();
    ResumingInput(const ResumingInput&) = delete;
    ResumingInput& operator=(const ResumingInput&) = delete;

    // Connects at the start; the input to give the format context (with AVFMT_FLAG_CUSTOM_IO), or
    // null with the library's error in `error`.
    AVIOContext* open(int& error);
    // Whether the tries in a row ran out: the network is lost, and reads fail from then on.
    bool lost() const { return lost_; }

private:
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);
    int read(std::uint8_t* buffer, int size);
    std::int64_t seek(std::int64_t offset, int whence);
    // A connection that starts at byte `at`; the library's error when it fails.
    int connect(std::int64_t at);
    // Waits, then connects again at the byte reached: 0, or the last try's error once the tries
    // are over (AVERROR_EXIT when the reader goes).
    int resume();

    const Libav& av_;
    const std::string location_;
    const char* const protocols_;
    const double readTimeout_;
    const Hooks hooks_;
    AVIOContext* inner_ = nullptr;
    AVIOContext* outer_ = nullptr;
    std::int64_t position_ = 0;
    std::int64_t size_ = -1;  // unknown
    bool seekable_ = false;   // the server serves byte ranges
    int tries_ = 0;           // in a row, since bytes last came
    bool lost_ = false;
};

}  // namespace media
