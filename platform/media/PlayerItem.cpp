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

Time Time::withSeconds(double seconds, std::int32_t preferredTimescale) {
    const std::int32_t scale = std::max<std::int32_t>(1, preferredTimescale);
    if (!std::isfinite(seconds)) return invalid();
    return {static_cast<std::int64_t>(std::llround(seconds * scale)), scale};
}

PlayerItem::PlayerItem(std::string url) : url_(std::move(url)), error_(std::make_unique<foundation::OptionalError>()) {}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithURL(const std::string& url) {
    VELLORA_CHECK_MAIN_THREAD();
    std::shared_ptr<PlayerItem> item(new PlayerItem(url));
    item->job_ = std::make_shared<ProbeJob>(url);
    item->job_->item = item;
    startProbe(item->job_);
    return item;
}

const foundation::OptionalError& PlayerItem::error() const { return *error_; }

PlayerItem::~PlayerItem() {
    if (job_) job_->cancelled = true;
}

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const {
    if (loadedSeconds_ < 0 || status_ == Status::Failed) return {};
    return {TimeRange{Time::zero(), Time::withSeconds(loadedSeconds_, 1000000)}};
}

double PlayerItem::playableEnd() const {
    if (loadedToEnd_ && duration_.isValid()) return duration_.seconds();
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
        p = std::min(p, std::max(position_, playableEnd()));
    }
    if (duration_.isValid()) p = std::min(p, duration_.seconds());
    return std::max(0.0, p);
}

Time PlayerItem::currentTime() const { return Time::withSeconds(positionNow(), 1000000); }

void PlayerItem::probeReady(Time duration) {
    VELLORA_CHECK_MAIN_THREAD();
    if (status_ != Status::Unknown) return;
    status_ = Status::ReadyToPlay;
    duration_ = duration;
    if (duration_.isValid()) position_ = std::min(position_, duration_.seconds());
    if (auto player = player_.lock()) player->itemBecameReady(*this);
}

void PlayerItem::probeLoaded(double seconds) {
    VELLORA_CHECK_MAIN_THREAD();
    if (status_ != Status::ReadyToPlay || loadedToEnd_) return;
    if (duration_.isValid()) seconds = std::min(seconds, duration_.seconds());
    if (seconds <= loadedSeconds_) return;
    loadedSeconds_ = seconds;
    if (auto player = player_.lock()) player->itemLoadedMore(*this);
}

void PlayerItem::probeFailed(foundation::Error error) {
    VELLORA_CHECK_MAIN_THREAD();
    if (status_ != Status::Unknown) return;
    status_ = Status::Failed;
    duration_ = Time::invalid();
    *error_ = std::move(error);
    probeFinished_ = true;
}

void PlayerItem::probeFinished(bool toEnd) {
    VELLORA_CHECK_MAIN_THREAD();
    probeFinished_ = true;
    if (status_ != Status::ReadyToPlay || !toEnd) return;
    loadedToEnd_ = true;
    if (duration_.isValid()) loadedSeconds_ = duration_.seconds();
    if (auto player = player_.lock()) player->itemLoadedMore(*this);
}

}  // namespace media
