#include "platform/media/Player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace media {
namespace {
foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
constexpr double kDefaultInterval = 0.1;
}  // namespace

std::shared_ptr<Player> Player::create() {
    VELLORA_CHECK_MAIN_THREAD();
    return std::shared_ptr<Player>(new Player());
}

Player::~Player() {
    unschedule();
    if (endTask_) loop().cancel(endTask_);
    if (item_) {
        item_->position_ = item_->positionNow();
        item_->movingRate_ = 0;
    }
    closeStream();
}

void Player::setRate(float rate) {
    VELLORA_CHECK_MAIN_THREAD();
    const float next = rate > 0 ? rate : 0.0f;
    // Playing on at the rate it plays at changes nothing: its reports keep their beat.
    if (next == rate_ && moving_ && shouldMove()) return;
    rate_ = next;
    update(false);
}

Time Player::currentTime() const { return item_ ? item_->currentTime() : Time::zero(); }

void Player::replaceCurrentItemWithPlayerItem(PlayerItemPtr item) {
    VELLORA_CHECK_MAIN_THREAD();
    if (item == item_) return;
    if (item_) {
        item_->position_ = item_->positionNow();
        item_->anchor_ = loop().now();
        item_->movingRate_ = 0;
        item_->player_.reset();
    }
    closeStream();
    item_ = std::move(item);
    if (item_) {
        item_->player_ = weak_from_this();
        item_->anchor_ = loop().now();
    }
    update(true);
}

void Player::seekToTime(Time time) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!item_ || !time.isValid() || item_->status() == PlayerItem::Status::Failed) return;
    double s = std::max(0.0, time.seconds());
    const Time duration = item_->duration();
    if (duration.isValid()) s = std::min(s, duration.seconds());
    item_->position_ = s;
    item_->anchor_ = loop().now();
    item_->ended_ = false;
    if (streamLost_) {
        closeStream();  // read afresh from there
    } else if (stream_) {
        stream_->seek(s);
    }
    update(true);
    if (duration.isValid() && s >= duration.seconds()) scheduleEnd();
}

void Player::scheduleEnd() {
    if (endTask_) return;
    std::weak_ptr<Player> weak = weak_from_this();
    std::weak_ptr<PlayerItem> sought = item_;
    endTask_ = loop().schedule(0, [weak, sought] {
        auto self = weak.lock();
        if (!self) return;
        self->endTask_ = 0;
        const PlayerItemPtr item = sought.lock();
        if (!item || item != self->item_ || !item->duration().isValid()) return;
        if (item->positionNow() < item->duration().seconds()) return;
        self->reachEnd();
    });
}

Player::ObserverToken Player::addPeriodicTimeObserverForInterval(Time interval, TimeObserver observer) {
    VELLORA_CHECK_MAIN_THREAD();
    const ObserverToken token = nextToken_++;
    Observer& o = observers_[token];
    o.interval = interval.seconds() > 0 ? interval.seconds() : kDefaultInterval;
    o.block = std::make_shared<const TimeObserver>(std::move(observer));
    if (moving_) {
        o.startClock = loop().now();
        scheduleTick(token);
    }
    return token;
}

void Player::removeTimeObserver(ObserverToken token) {
    VELLORA_CHECK_MAIN_THREAD();
    auto it = observers_.find(token);
    if (it == observers_.end()) return;
    if (it->second.task) loop().cancel(it->second.task);
    observers_.erase(it);
}

bool Player::shouldMove() const {
    if (!item_ || rate_ <= 0 || item_->status() != PlayerItem::Status::ReadyToPlay) return false;
    return item_->positionNow() < item_->playableEnd();
}

void Player::update(bool jumped) {
    const bool nowMoving = shouldMove();
    if (item_) {
        item_->position_ = item_->positionNow();
        item_->anchor_ = loop().now();
        item_->movingRate_ = nowMoving ? rate_ : 0;
    }
    unschedule();
    const bool changed = nowMoving != moving_;
    moving_ = nowMoving;
    syncStream();
    if (moving_) schedule();
    const bool ready = item_ && item_->status() == PlayerItem::Status::ReadyToPlay;
    if (changed || (jumped && ready)) notifyAll();
    // Played at the end of an item read to its end whose end was never reported (paused there while
    // the file's end came, say): it ends now. After its end a play there stays where it is.
    if (!moving_ && rate_ > 0 && ready && !item_->ended_ && item_->loadedToEnd_ &&
        item_->positionNow() >= item_->playableEnd())
        scheduleEnd();
}

void Player::notifyAll() {
    if (observers_.empty()) return;
    std::vector<ObserverToken> tokens;
    for (const auto& [token, o] : observers_) tokens.push_back(token);
    // Delivered on the main loop's next turn, like the periodic reports.
    std::weak_ptr<Player> weak = weak_from_this();
    loop().schedule(0, [weak, tokens] {
        for (ObserverToken token : tokens) {
            auto self = weak.lock();
            if (!self) return;
            auto it = self->observers_.find(token);
            if (it == self->observers_.end()) continue;
            const std::shared_ptr<const TimeObserver> block = it->second.block;
            (*block)(self->currentTime());
        }
    });
}

void Player::schedule() {
    const double now = loop().now();
    for (auto& [token, o] : observers_) {
        o.startClock = now;
        o.fired = 0;
        scheduleTick(token);
    }
    scheduleLimit();
}

void Player::scheduleLimit() {
    if (limitTask_) loop().cancel(limitTask_);
    limitTask_ = 0;
    // A stream's clock may wait (for its start, a read, the device): the stream says when it has
    // played out, and the run loop's clock ends nothing.
    if (!item_ || !moving_ || stream_) return;
    const double left = (item_->playableEnd() - item_->positionNow()) / rate_;
    std::weak_ptr<Player> weak = weak_from_this();
    limitTask_ = loop().scheduleAt(loop().now() + std::max(0.0, left), [weak] {
        if (auto self = weak.lock()) self->reachLimit();
    });
}

void Player::unschedule() {
    for (auto& [token, o] : observers_) {
        if (o.task) loop().cancel(o.task);
        o.task = 0;
    }
    if (limitTask_) loop().cancel(limitTask_);
    limitTask_ = 0;
}

void Player::scheduleTick(ObserverToken token) {
    Observer& o = observers_.at(token);
    const double beat = o.interval / rate_;
    std::uint64_t next = o.fired + 1;
    // Beats the loop missed while it was held up are not made up for: the next report is on the
    // first beat after now.
    const double elapsed = (loop().now() - o.startClock) / beat;
    if (elapsed > static_cast<double>(next)) {
        next = static_cast<std::uint64_t>(std::floor(elapsed + 1e-6)) + 1;
        o.fired = next - 1;
    }
    const double due = o.startClock + static_cast<double>(next) * beat;
    // The player cancels its ticks when it removes the observer, stops or goes, so the task may
    // hold it by address (small enough for the task to keep without an allocation of its own).
    o.task = loop().scheduleAt(due, [this, token] {
        auto it = observers_.find(token);
        if (it == observers_.end()) return;
        it->second.task = 0;
        it->second.fired++;
        // Held through the call: the observer may remove itself, or let the player go.
        const std::shared_ptr<const TimeObserver> block = it->second.block;
        scheduleTick(token);
        (*block)(currentTime());
    });
}

void Player::reachLimit() {
    limitTask_ = 0;
    if (!item_ || !moving_) return;
    if (item_->loadedToEnd_) return reachEnd();
    item_->position_ = std::max(item_->position_, item_->playableEnd());
    item_->anchor_ = loop().now();
    item_->movingRate_ = 0;
    update(false);  // holds until more is loaded
}

void Player::streamPlayedOut() {
    if (!item_ || !moving_ || !stream_) return;
    reachEnd();
}

void Player::streamLost(const std::string& reason) {
    if (!item_ || !stream_ || streamLost_) return;
    const PlayerItemPtr item = item_;
    streamLost_ = true;
    rate_ = 0;
    update(false);
    foundation::Json info;
    info[kPlayerItemFailedToPlayToEndTimeErrorKey] = reason;
    foundation::NotificationCenter::defaultCenter().post(kPlayerItemFailedToPlayToEndTimeNotification, item.get(),
                                                         info);
}

void Player::reachEnd() {
    auto self = shared_from_this();
    PlayerItemPtr item = item_;
    item->position_ = std::max(item->positionNow(), item->playableEnd());
    if (const Time duration = item->duration(); stream_ && duration.isValid()) item->position_ = duration.seconds();
    item->anchor_ = loop().now();
    item->movingRate_ = 0;
    item->ended_ = true;
    rate_ = 0;
    moving_ = false;
    unschedule();
    syncStream();
    notifyAll();
    foundation::NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, item.get());
}

Player::ObserverToken Player::addFrameObserver(FrameObserver observer) {
    VELLORA_CHECK_MAIN_THREAD();
    const ObserverToken token = nextToken_++;
    frameObservers_[token] = std::move(observer);
    return token;
}

void Player::removeFrameObserver(ObserverToken token) { frameObservers_.erase(token); }

void Player::syncStream() {
    if (!item_ || item_->status() == PlayerItem::Status::Failed) return;
    // An item loaded by its stream has it opened at once; any other once it is ready.
    if (item_->status() == PlayerItem::Status::Unknown && !item_->loadsThroughStream_) return;
    // Played again after the stream lost the network: a new one reads from the position.
    if (streamLost_ && rate_ > 0) closeStream();
    if (!stream_) {
        PlaybackEngine* engine = PlaybackEngine::installed();
        if (!engine) return;
        std::weak_ptr<Player> weak = weak_from_this();
        std::weak_ptr<PlayerItem> item = item_;
        StreamEvents events;
        events.opened = [item](double duration) {
            if (auto it = item.lock())
                it->probeReady(duration >= 0 ? Time::withSeconds(duration, 1000000) : Time::invalid());
        };
        events.failed = [item](const std::string& reason) {
            if (auto it = item.lock()) it->probeFailed(foundation::Error{PlayerItem::kErrorDomain, -1, reason});
        };
        events.loaded = [item](double seconds, bool toEnd) {
            auto it = item.lock();
            if (!it) return;
            it->probeLoaded(seconds);
            if (toEnd) it->probeFinished(true);
        };
        events.presented = [weak](const PresentedFrame& frame) {
            if (auto self = weak.lock()) self->framePresented(frame);
        };
        events.playedOut = [weak] {
            if (auto self = weak.lock()) self->streamPlayedOut();
        };
        events.lost = [weak](const std::string& reason) {
            if (auto self = weak.lock()) self->streamLost(reason);
        };
        stream_ = engine->open(item_->url(), item_->position_, std::move(events));
        if (!stream_) return;
        item_->stream_ = stream_.get();
        item_->streamOpened_ = true;
    }
    stream_->setPlaying(moving_);
}

void Player::closeStream() {
    streamLost_ = false;
    if (!stream_) return;
    if (item_) item_->stream_ = nullptr;
    stream_.reset();
}

void Player::framePresented(const PresentedFrame& frame) {
    std::vector<ObserverToken> tokens;
    for (const auto& [token, o] : frameObservers_) tokens.push_back(token);
    for (ObserverToken token : tokens) {
        auto it = frameObservers_.find(token);
        if (it == frameObservers_.end()) continue;
        FrameObserver block = it->second;
        block(frame);
    }
}

void Player::itemBecameReady(PlayerItem& item) {
    if (&item != item_.get()) return;
    update(false);
}

void Player::itemLoadedMore(PlayerItem& item) {
    if (&item != item_.get()) return;
    if (moving_) {
        scheduleLimit();  // the position moves on without a report
    } else if (rate_ > 0 && item.loadedToEnd_ && item.positionNow() >= item.playableEnd()) {
        reachEnd();  // held at the last second loaded, which the file's end shows is the item's end
    } else {
        update(false);  // a hold ends
    }
}

}  // namespace media
