/*
 * Puts the media layer's shared objects back one after the other.
 */
#include "platform/media/Media.h"

#include "platform/media/AudioSession.h"
#include "platform/media/SystemVolume.h"

namespace media {

void resetAll() {
    AudioSession::reset();
    SystemVolume::reset();
}

}  // namespace media
