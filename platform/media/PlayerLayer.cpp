#include "platform/media/PlayerLayer.h"

#include <cmath>

#include "platform/media/FrameDecoding.h"
#include "platform/media/MediaProbe.h"
#include "platform/ui/ImageView.h"

namespace media {
namespace {

// The display's pixels per point: the phone's, and the window's as it opens.
constexpr double kPixelsPerPoint = 2;

ui::ContentMode contentModeFor(VideoGravity gravity) {
    switch (gravity) {
    case VideoGravity::ResizeAspect: return ui::ContentMode::ScaleAspectFit;
    case VideoGravity::ResizeAspectFill: return ui::ContentMode::ScaleAspectFill;
    case VideoGravity::Resize: return ui::ContentMode::ScaleToFill;
    }
    return ui::ContentMode::ScaleAspectFit;
}

}  // namespace

PlayerLayer::PlayerLayer() : picture_(std::make_shared<ui::ImageView>()) {
    picture_->setContentMode(contentModeFor(gravity_));
    addSubview(picture_);
}

PlayerLayer::~PlayerLayer() {
    if (player_ && frameObserver_) player_->removeFrameObserver(frameObserver_);
}

void PlayerLayer::setPlayer(PlayerPtr player) {
    if (player_ && frameObserver_) player_->removeFrameObserver(frameObserver_);
    frameObserver_ = 0;
    player_ = std::move(player);
    if (!player_) return;
    std::weak_ptr<ui::ImageView> picture = picture_;
    frameObserver_ = player_->addFrameObserver([picture](const PresentedFrame& frame) {
        if (auto view = picture.lock()) view->setImage(frame.image);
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
}

void PlayerLayer::describe(std::string& out) const {
    ui::View::describe(out);
    if (player_ && player_->currentItem()) out += " item=" + player_->currentItem()->url();
}

bool PlayerLayer::isInternalSubview(const View& subview) const { return &subview == picture_.get(); }

const ui::ImagePtr& PlayerLayer::shownFrame() const { return picture_->image(); }

void PlayerLayer::willDrawIntoPixels() {
    picture_->setFrame({0, 0, bounds().width, bounds().height});
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay) {
        shownURL_.clear();
        picture_->setImage(nullptr);
        return;
    }
    if (PlaybackStream* stream = player_->stream()) {
        // Frames come at the size they are drawn at, at the display's density.
        stream->setPictureSize(static_cast<int>(std::lround(bounds().width * kPixelsPerPoint)),
                               static_cast<int>(std::lround(bounds().height * kPixelsPerPoint)));
        shownURL_.clear();
        picture_->setImage(stream->frame());
        return;
    }
    const double seconds = item->currentTime().seconds();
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
        frame = decodeFrame(request, nullptr, nullptr);
    }
    picture_->setImage(std::move(frame));
}

}  // namespace media
