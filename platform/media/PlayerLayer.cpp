/*
 * Shows a player's picture through two stacked views, one for a stream's frames and one for a
 * frame decoded on request. Stream frames arrive through an observer that setPlayer registers.
 * Before a drawing into pixels, willDrawIntoPixels sizes both views, picks the source that applies
 * and empties the other view. A decoded frame is remembered by address and position, so drawing
 * again at the same place does not decode again.
 */
#include "platform/media/PlayerLayer.h"

#include <utility>

#include "platform/media/FrameDecoding.h"
#include "platform/media/MediaProbe.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/VideoView.h"

namespace media {
namespace {

ui::ContentMode contentModeFor(VideoGravity gravity) {
    switch (gravity) {
    case VideoGravity::ResizeAspect: return ui::ContentMode::ScaleAspectFit;
    case VideoGravity::ResizeAspectFill: return ui::ContentMode::ScaleAspectFill;
    case VideoGravity::Resize: return ui::ContentMode::ScaleToFill;
    }
    return ui::ContentMode::ScaleAspectFit;
}

}  // namespace

PlayerLayer::PlayerLayer() : picture_(std::make_shared<ui::ImageView>()), video_(std::make_shared<ui::VideoView>()) {
    picture_->setContentMode(contentModeFor(gravity_));
    video_->setContentMode(contentModeFor(gravity_));
    addSubview(picture_);
    addSubview(video_);
}

PlayerLayer::~PlayerLayer() {
    // The player is shared and may outlive the layer, so its observer must go now. Tokens start at
    // 1, so 0 means none is registered.
    if (player_ && frameObserver_) player_->removeFrameObserver(frameObserver_);
}

void PlayerLayer::setPlayer(PlayerPtr player) {
    // Must come before player_ is replaced, because the token means something only to the player
    // that gave it.
    if (player_ && frameObserver_) player_->removeFrameObserver(frameObserver_);
    frameObserver_ = 0;
    player_ = std::move(player);
    if (!player_) return;
    // The observer is kept by the player, so it holds the view weakly and does not prolong its
    // life.
    std::weak_ptr<ui::VideoView> video = video_;
    frameObserver_ = player_->addFrameObserver([video](const PresentedFrame& frame) {
        if (auto view = video.lock()) view->setPicture(frame.picture);
    });
}

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(PlayerPtr player) {
    auto layer = std::make_shared<PlayerLayer>();
    layer->setPlayer(std::move(player));
    return layer;
}

void PlayerLayer::setVideoGravity(VideoGravity gravity) {
    gravity_ = gravity;
    picture_->setContentMode(contentModeFor(gravity));
    video_->setContentMode(contentModeFor(gravity));
}

void PlayerLayer::describe(std::string& out) const {
    ui::View::describe(out);
    if (player_ && player_->currentItem()) out += " item=" + player_->currentItem()->url();
}

bool PlayerLayer::isInternalSubview(const View& subview) const {
    return &subview == picture_.get() || &subview == video_.get();
}

// The stream's picture comes first; the decoded one counts only while video_ is empty, as
// willDrawIntoPixels leaves it when there is no stream.
ui::ImagePtr PlayerLayer::shownFrame() const {
    if (const ui::VideoPicturePtr& shown = video_->picture()) return shown->image();
    return picture_->image();
}

void PlayerLayer::willDrawIntoPixels() {
    picture_->setFrame({0, 0, bounds().width, bounds().height});
    video_->setFrame({0, 0, bounds().width, bounds().height});
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay) {
        // The picture is dropped, so its address is too; otherwise the same position would later
        // count as already shown and stay blank.
        shownURL_.clear();
        picture_->setImage(nullptr);
        video_->setPicture(nullptr);
        return;
    }
    if (PlaybackStream* stream = player_->stream()) {
        shownURL_.clear();
        picture_->setImage(nullptr);
        // Asks the stream itself, so a layer given its player after the last frame was presented
        // still shows that frame.
        video_->setPicture(stream->picture());
        return;
    }
    video_->setPicture(nullptr);
    const double seconds = item->currentTime().seconds();
    // A paused position gives exactly the same seconds each time. Both values are stored before
    // decoding, so a frame that failed is not tried again until the position or address changes.
    if (item->url() == shownURL_ && seconds == shownSeconds_) return;
    shownURL_ = item->url();
    shownSeconds_ = seconds;
    ui::ImagePtr frame;
    if (const auto target = mediaTarget(item->url())) {
        FrameRequest request;
        request.location = target->location;
        request.protocols = target->protocols;
        request.network = target->network;
        request.seconds = seconds;
        // A frame that cannot be read leaves the picture empty.
        if (auto decoded = decodeFrame(request, nullptr); decoded.ok()) frame = std::move(decoded).value();
    }
    picture_->setImage(std::move(frame));
}

}  // namespace media
