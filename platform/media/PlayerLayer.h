#pragma once
// The view that shows a player's picture. Nothing is drawn; it holds its player and how the
// picture fits in it.
#include <memory>

#include "platform/media/Player.h"
#include "platform/ui/View.h"

namespace media {

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

class PlayerLayer : public ui::View {
public:
    static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(PlayerPtr player);

    const PlayerPtr& player() const { return player_; }
    void setPlayer(PlayerPtr player) { player_ = std::move(player); }
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity) { gravity_ = gravity; }
    void describe(std::string& out) const override;

private:
    PlayerPtr player_;
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
};

}  // namespace media
