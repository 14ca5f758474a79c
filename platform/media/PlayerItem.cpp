/*
 * Turns the results of reading one piece of media into a status, a loaded range and a playback
 * position. Results come in on the main thread: ready or failed settles the status once, then each
 * report widens the range until the finish closes it. The ready, loaded and finished steps pass
 * the news to the player, if one is still there. The position is not ticked along but worked out
 * when asked for, from the last anchor or the stream's clock.
 */
#include "platform/media/PlayerItem.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/Player.h"

namespace media {

// Rounds to the nearest tick: 1.5 s at a timescale of 600 becomes 900/600. A timescale below 1
// counts as 1, and infinity or NaN gives the invalid time, since llround has no defined result for
// them.
Time Time::withSeconds(double seconds, std::int32_t preferredTimescale) {
    const std::int32_t scale = std::max<std::int32_t>(1, preferredTimescale);
    if (!std::isfinite(seconds)) return invalid();
    return {static_cast<std::int64_t>(std::llround(seconds * scale)), scale};
}

PlayerItem::PlayerItem(std::string url) : url_(std::move(url)) {}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithURL(const std::string& url) {
    VELLORA_CHECK_MAIN_THREAD();
    std::shared_ptr<PlayerItem> item(new PlayerItem(url));
    item->job_ = std::make_shared<ProbeJob>(url);
    item->job_->item = item;
    const auto target = mediaTarget(url);
    if (PlaybackEngine::installed() && target && target->network) {
        item->loadsThroughStream_ = true;
        // Gives a player until the loop's next turn to open its stream. The weak pointer lets an
        // item dropped before then go without a probe.
        foundation::RunLoop::main().schedule(0, [weak = std::weak_ptr<PlayerItem>(item)] {
            auto it = weak.lock();
            if (it && !it->streamOpened_) {
                it->loadsThroughStream_ = false;
                startProbe(it->job_);
            }
        });
        return item;
    }
    startProbe(item->job_);
    return item;
}

PlayerItem::Status PlayerItem::status() const {
    if (!loaded_) return Status::Unknown;
    return loaded_->ok() ? Status::ReadyToPlay : Status::Failed;
}

const foundation::Result<Time>& PlayerItem::loaded() const {
    VELLORA_CHECK(loaded_.has_value());
    return *loaded_;
}

Time PlayerItem::duration() const { return loaded_ && loaded_->ok() ? loaded_->value() : Time::invalid(); }

PlayerItem::~PlayerItem() {
    if (job_) job_->cancelled = true;
}

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const {
    if (loadedSeconds_ < 0 || status() == Status::Failed) return {};
    return {TimeRange{Time::zero(), Time::withSeconds(loadedSeconds_, 1000000)}};
}

// With nothing read, loadedSeconds_ is -1 and counts as 0, so the position cannot move yet.
double PlayerItem::playableEnd() const {
    if (const Time duration = this->duration(); loadedToEnd_ && duration.isValid()) return duration.seconds();
    return std::max(0.0, loadedSeconds_);
}

double PlayerItem::positionNow() const {
    double p = position_;
    if (movingRate_ != 0) {
        if (stream_) {
            // The stream's clock, which stands until the position has been reached.
            p = stream_->clock().value_or(position_);
        } else {
            p += (foundation::RunLoop::main().now() - anchor_) * movingRate_;
        }
        // The outer max keeps a position that already lies past the loaded range. From 10 s, 4 s
        // at rate 1.5 gives 16, cut to 14 if 14 s are loaded; from 50 s it stays at 50.
        p = std::min(p, std::max(position_, playableEnd()));
    }
    if (const Time duration = this->duration(); duration.isValid()) p = std::min(p, duration.seconds());
    return std::max(0.0, p);
}

Time PlayerItem::currentTime() const { return Time::withSeconds(positionNow(), 1000000); }

void PlayerItem::probeReady(Time duration) {
    VELLORA_CHECK_MAIN_THREAD();
    if (loaded_) return;
    loaded_.emplace(duration);
    // A position set before the duration was known may lie past the end.
    if (duration.isValid()) position_ = std::min(position_, duration.seconds());
    if (auto player = player_.lock()) player->itemBecameReady(*this);
}

void PlayerItem::probeLoaded(double seconds) {
    VELLORA_CHECK_MAIN_THREAD();
    if (status() != Status::ReadyToPlay || loadedToEnd_) return;
    if (const Time duration = this->duration(); duration.isValid()) seconds = std::min(seconds, duration.seconds());
    // The range only grows, so the player is not told of reports that add nothing.
    if (seconds <= loadedSeconds_) return;
    loadedSeconds_ = seconds;
    if (auto player = player_.lock()) player->itemLoadedMore(*this);
}

// Does nothing once the item is ready; unlike probeReady, it does not tell the player.
void PlayerItem::probeFailed(foundation::Error error) {
    VELLORA_CHECK_MAIN_THREAD();
    if (loaded_) return;
    loaded_.emplace(std::move(error));
    probeFinished_ = true;
}

void PlayerItem::probeFinished(bool toEnd) {
    VELLORA_CHECK_MAIN_THREAD();
    probeFinished_ = true;
    // A read that stopped early leaves loadedToEnd_ false, so the position holds at the last
    // loaded second.
    if (status() != Status::ReadyToPlay || !toEnd) return;
    loadedToEnd_ = true;
    // The last report may fall short of the duration, say 59.9 of 60 s; this closes the gap before
    // the player looks again.
    if (const Time duration = this->duration(); duration.isValid()) loadedSeconds_ = duration.seconds();
    if (auto player = player_.lock()) player->itemLoadedMore(*this);
}

}  // namespace media
