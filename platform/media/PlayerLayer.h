#pragma once
// The view that shows a player's picture: the frame of the current item at the player's position,
// fitted as its gravity says. A player that plays through a stream hands it each frame as the
// stream presents it, as decoded (a window shows it by itself); otherwise the frame is decoded when
// the view is drawn into pixels (a picture of the screen), never as the player plays.
#include <memory>
#include <string>

#include "platform/media/Player.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
class VideoView;
}  // namespace ui

namespace media {

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

class PlayerLayer : public ui::View {
public:
    PlayerLayer();
    ~PlayerLayer() override;
    static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(PlayerPtr player);

    const PlayerPtr& player() const { return player_; }
    void setPlayer(PlayerPtr player);
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity);
    void describe(std::string& out) const override;
    bool isInternalSubview(const View& subview) const override;
    // Decodes the frame at the player's position unless it is the one shown.
    void willDrawIntoPixels() override;
    // The frame the last picture showed (a stream's: the one on show); none before a picture,
    // without a ready item, or when the item's media cannot be decoded.
    ui::ImagePtr shownFrame() const;

private:
    PlayerPtr player_;
    Player::ObserverToken frameObserver_ = 0;
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
    std::shared_ptr<ui::ImageView> picture_;  // a frame decoded for a picture
    std::shared_ptr<ui::VideoView> video_;    // a stream's frames
    std::string shownURL_;
    double shownSeconds_ = -1;
};

}  // namespace media
