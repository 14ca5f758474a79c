/*
 * Presents the web player at once or after the cellular alert, with one shared closure doing the
 * presenting on both paths.
 */
#include "browse/WebPlayerLaunch.h"

#include <cstdint>
#include <memory>
#include <string>

#include "shell/Block.h"
#include "shell/ZRBaseViewController.h"
#include "video/VideoDetailViewController.h"
#include "video/WebPlayerViewController.h"

namespace WebPlayerLaunch {

void present(ui::ViewController& from, const VideoEntity& entity, const char* goOn) {
    std::weak_ptr<ui::ViewController> weak = from.weak_from_this();
    // The closure may run from the alert, after this function has returned, so it holds its own
    // copy of the entity and a weak reference to the screen.
    auto play = [weak, entity] {
        if (auto self = weak.lock())
            self->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
    };
    if (!ZRBaseViewController::isPlayWith3G()) return play();
    Block::alertViewWithTitle(VideoDetailViewController::kCellularTitle, VideoDetailViewController::kCellularMessage,
                              std::string("取消"), {goOn}, [play](std::int32_t) { play(); }, {});
}

}  // namespace WebPlayerLaunch
