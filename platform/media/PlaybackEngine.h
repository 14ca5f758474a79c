#pragma once
// What plays a player's item in real time, picture and sound, when one is installed at start-up
// (the desktop window's program installs one). Without it a player's position moves on the run
// loop's clock and its layer decodes the frame at the position only when a picture is drawn, as
// the tests' virtual clock needs. Main thread only, but for what the comments say.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/VideoPicture.h"

namespace media {

// One item being played: reading, decoding and presenting on threads of its own.
class PlaybackStream {
public:
    virtual ~PlaybackStream() = default;
    // Playing moves the clock and presents frames at their times; held, the clock stands still,
    // the sound is silent and no frame is presented.
    virtual void setPlaying(bool playing) = 0;
    // Goes on from `seconds`: the first frame at or after it is presented (also while held).
    virtual void seek(double seconds) = 0;
    // Where playback is now, in seconds of the media: the sound's clock, or without sound the
    // picture's. None before a seek's new position has been reached by the first frame or sound.
    virtual std::optional<double> clock() const = 0;
    // The frame on show, at the media's own size; none before the first.
    virtual ui::VideoPicturePtr picture() const = 0;
    // Frames presented, and frames left out because a later one was due by the time they were.
    struct FrameCounts {
        std::uint64_t presented = 0;
        std::uint64_t dropped = 0;
    };
    virtual FrameCounts frameCounts() const = 0;
};

struct PresentedFrame {
    ui::VideoPicturePtr picture;
    double seconds = 0;  // the frame's time in the media
    double clock = 0;    // the stream's clock when it was presented
};

// What a stream tells its player, on the main thread, while it lives.
struct StreamEvents {
    // Each frame presented.
    std::function<void(const PresentedFrame&)> presented;
    // While playing: the media has played out, its last frame shown and its last sound played by
    // the device (again after each play or seek that finds it so).
    std::function<void()> playedOut;
    // The media has been opened: its duration in seconds (negative when it states none).
    std::function<void(double duration)> opened;
    // The media could not be opened.
    std::function<void(const std::string& reason)> failed;
    // The network was lost (at the start or further on): the tries to connect again ran out and
    // the reading has stopped for good. The clock waits where the media read ends; the stream
    // never plays out.
    std::function<void(const std::string& reason)> lost;
    // The reading has reached `seconds` of the media (a few times a second); `toEnd`: it has read
    // the media to its end.
    std::function<void(double seconds, bool toEnd)> loaded;
};

class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;
    // Starts reading `url` from `seconds`, held.
    virtual std::unique_ptr<PlaybackStream> open(const std::string& url, double seconds, StreamEvents events) = 0;

    // The engine players use from now on (none: the run loop's clock). Players that have a stream
    // keep it.
    static void install(std::shared_ptr<PlaybackEngine> engine);
    static PlaybackEngine* installed();
};

}  // namespace media
