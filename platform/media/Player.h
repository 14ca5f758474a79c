#pragma once
// A headless media player. Its position moves on the main run loop's clock (virtual in tests)
// while its rate is not 0 and its current item is ready, up to the end of the item's loaded
// range, where it holds (the rate kept) until more is loaded. Periodic time observers hear each
// interval of playback and every start, stop and jump of the position (on the loop's next turn,
// with the time then). When the position reaches the end of the media, by playing or by a seek to
// (or past) it, the rate drops to 0 and kPlayerItemDidPlayToEndTimeNotification is posted with the
// item as sender; after a seek, on the loop's next turn, while the position is still there.
//
// Where a playback engine is installed, the player plays its ready item through a stream of the
// engine: the position follows the stream's clock while it moves, the item ends when the stream
// has played it out (its last frame shown and its last sound played), and frame observers hear
// each frame the stream presents. When the stream loses the network (its tries to connect again
// ran out) the rate drops to 0, the position stays where the media read ended and
// kPlayerItemFailedToPlayToEndTimeNotification is posted with the item as sender; the next play or
// seek reads the item afresh from its position. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/media/PlaybackEngine.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/Time.h"

namespace media {

inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";
// Its user information holds the reason as text under kPlayerItemFailedToPlayToEndTimeErrorKey.
inline constexpr const char* kPlayerItemFailedToPlayToEndTimeNotification =
    "PlayerItemFailedToPlayToEndTimeNotification";
inline constexpr const char* kPlayerItemFailedToPlayToEndTimeErrorKey = "error";

class Player : public std::enable_shared_from_this<Player> {
public:
    using TimeObserver = std::function<void(Time)>;
    using ObserverToken = std::uint64_t;

    static std::shared_ptr<Player> create();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    float rate() const { return rate_; }
    // Negative rates count as 0.
    void setRate(float rate);

    const PlayerItemPtr& currentItem() const { return item_; }
    // None stops playback; the rate is kept.
    void replaceCurrentItemWithPlayerItem(PlayerItemPtr item);
    // The current item's position; zero without an item.
    Time currentTime() const;
    // Moves the position (within the item's duration when known); ignored without an item, for a
    // failed item and with an unknown time. A seek to the end ends the item.
    void seekToTime(Time time);

    // The observer hears the current time every `interval` of playback (an interval of 0 or less
    // counts as 0.1 s), and when playback starts or stops and when the position jumps.
    ObserverToken addPeriodicTimeObserverForInterval(Time interval, TimeObserver observer);
    void removeTimeObserver(ObserverToken token);
    std::size_t timeObserverCount() const { return observers_.size(); }

    // Hears each frame the current item's stream presents (with an installed engine only).
    using FrameObserver = std::function<void(const PresentedFrame&)>;
    ObserverToken addFrameObserver(FrameObserver observer);
    void removeFrameObserver(ObserverToken token);
    // The current item's stream; none without an engine or before the item is ready.
    PlaybackStream* stream() const { return stream_.get(); }

    bool allowsExternalPlayback = true;
    bool usesExternalPlaybackWhileExternalScreenIsActive = false;

private:
    friend class PlayerItem;
    Player() = default;
    struct Observer {
        double interval = 0;
        std::shared_ptr<const TimeObserver> block;
        std::uint64_t task = 0;
        double startClock = 0;
        std::uint64_t fired = 0;
    };

    bool shouldMove() const;
    // Re-reads whether the position moves; reports a start or stop to the observers.
    void update(bool jumped);
    void notifyAll();
    void schedule();
    void unschedule();
    void scheduleTick(ObserverToken token);
    // The position reached the end of the loaded range: the end of the item, or a hold.
    void reachLimit();
    void reachEnd();
    // At the end (sought, or played there): ends the item on the next turn unless it has left the
    // end by then.
    void scheduleEnd();
    void itemBecameReady(PlayerItem& item);
    void itemLoadedMore(PlayerItem& item);
    void scheduleLimit();
    // Opens the ready item's stream when an engine is installed and has it follow the position's
    // motion; closes it.
    void syncStream();
    void closeStream();
    void framePresented(const PresentedFrame& frame);
    // The stream has played the item out while it played: the item ends.
    void streamPlayedOut();
    // The stream has lost the network: playback stops there, and the failure is posted.
    void streamLost(const std::string& reason);

    float rate_ = 0;
    PlayerItemPtr item_;
    bool moving_ = false;
    std::uint64_t limitTask_ = 0;
    std::uint64_t endTask_ = 0;
    std::map<ObserverToken, Observer> observers_;
    ObserverToken nextToken_ = 1;
    std::unique_ptr<PlaybackStream> stream_;
    bool streamLost_ = false;  // the stream reads no more; kept for its picture until replaced
    std::map<ObserverToken, FrameObserver> frameObservers_;
};

using PlayerPtr = std::shared_ptr<Player>;

}  // namespace media
