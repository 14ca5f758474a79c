#include "platform/media/PlayerLayer.h"

namespace media {

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(PlayerPtr player) {
    auto layer = std::make_shared<PlayerLayer>();
    layer->setPlayer(std::move(player));
    return layer;
}

void PlayerLayer::describe(std::string& out) const {
    ui::View::describe(out);
    if (player_ && player_->currentItem()) out += " item=" + player_->currentItem()->url();
}

}  // namespace media
