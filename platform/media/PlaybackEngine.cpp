/*
 * Keeps the process's one engine in a shared slot; installing replaces it, and null empties it.
 */
#include "platform/media/PlaybackEngine.h"

#include <utility>

#include "platform/foundation/Check.h"

namespace media {
namespace {
// Made on first use, whatever the start-up order.
std::shared_ptr<PlaybackEngine>& engineSlot() {
    static std::shared_ptr<PlaybackEngine> engine;
    return engine;
}
}  // namespace

void PlaybackEngine::install(std::shared_ptr<PlaybackEngine> engine) {
    VELLORA_CHECK_MAIN_THREAD();
    engineSlot() = std::move(engine);
}

PlaybackEngine* PlaybackEngine::installed() { return engineSlot().get(); }

}  // namespace media
