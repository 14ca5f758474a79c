#pragma once
// One piece of media to play, by address (file://, http:// or https://). Its duration and the
// range of it read so far come from probing the media itself on the media worker thread
// (MediaProbe), or, for an online address while a playback engine is installed, from the reading
// of the stream that plays it, so that it is fetched once; the results reach the item on the main
// run loop. An item that cannot be read
// (missing file, failed request, other scheme, no media) fails: it never plays.
//
// The playback position lives in the item; a Player moves it while the item is its current one,
// never past the loaded range: at its end the position holds until more is loaded. The media
// ends where the read reached the end of the file (a file cut short ends nowhere: it holds).
// Main thread only (except the worker's posts, which go through the run loop).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/media/Time.h"

namespace media {

class Player;
class PlaybackStream;
struct ProbeJob;

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };
    static constexpr const char* kErrorDomain = "MediaErrorDomain";

    // Starts probing at once.
    static std::shared_ptr<PlayerItem> playerItemWithURL(const std::string& url);
    // Stops the probe of this item.
    ~PlayerItem();
    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

    const std::string& url() const { return url_; }
    // Unknown while the probe reads the media; then ready to play or failed, for good.
    Status status() const;
    // How loading ended, once it has (status not Unknown; a check fails before): the duration
    // (unknown, timescale 0, when the media states none) or the error the item failed with.
    const foundation::Result<Time>& loaded() const;
    // The loaded duration; unknown (timescale 0) while loading, when the media states none, and
    // for a failed item.
    Time duration() const;
    // The ranges read so far: none before the first packet, then one growing range from 0.
    std::vector<TimeRange> loadedTimeRanges() const;
    // The playback position (moves while a player plays the item).
    Time currentTime() const;

    // Whether the probe has finished reading (for tests).
    bool isProbeFinished() const { return probeFinished_; }
    // Whether every packet up to the end of the media has been read.
    bool isLoadedToEnd() const { return loadedToEnd_; }

private:
    friend class Player;
    friend struct ProbeResults;
    explicit PlayerItem(std::string url);

    // Probe results, on the main thread.
    void probeReady(Time duration);
    void probeLoaded(double seconds);
    void probeFailed(foundation::Error error);
    // `toEnd`: the read reached the end of the media.
    void probeFinished(bool toEnd);

    // How far the position may move, in seconds: the end of the loaded range (the duration once
    // loaded to the end).
    double playableEnd() const;
    // Position in seconds now, on the run loop's clock.
    double positionNow() const;

    std::string url_;
    std::optional<foundation::Result<Time>> loaded_;  // none while loading
    double loadedSeconds_ = -1;                       // < 0: nothing read yet
    bool probeFinished_ = false;
    bool loadedToEnd_ = false;
    bool ended_ = false;  // its end was reported, and it has not left the end since
    std::shared_ptr<ProbeJob> job_;

    // Playback state, kept by the player.
    double position_ = 0;    // seconds at anchor_
    double anchor_ = 0;      // run-loop time of the last change
    double movingRate_ = 0;  // rate at which the position moves now (0 when not moving)
    // The player's real-time stream, whose clock the position follows while it moves.
    const PlaybackStream* stream_ = nullptr;
    // Loaded by a player's real-time stream, which reads the media once (an online address while
    // an engine is installed): the probe runs only when no player has opened a stream for it by
    // the run loop's next turn.
    bool loadsThroughStream_ = false;
    bool streamOpened_ = false;
    std::weak_ptr<Player> player_;
};

using PlayerItemPtr = std::shared_ptr<PlayerItem>;

}  // namespace media
