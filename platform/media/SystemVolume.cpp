/*
 * Keeps one volume for the whole process, from 0 to 1, and posts a notification when setVolume
 * changes it; a reset restores the start value without a post.
 */
#include "platform/media/SystemVolume.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Check.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"

namespace media {

SystemVolume& SystemVolume::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    static SystemVolume volume;
    static const foundation::StateReset reset("media::SystemVolume", [] { volume.volume_ = kStartVolume; });
    return volume;
}

void SystemVolume::reset() { shared().volume_ = kStartVolume; }

void SystemVolume::setVolume(float volume) {
    VELLORA_CHECK_MAIN_THREAD();
    // NaN would pass through the clamp and differ from every stored value.
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compared after clamping, so 1.5 at full volume posts nothing.
    if (volume == volume_) return;
    volume_ = volume;
    foundation::Json info = foundation::Json::object();
    info[kSystemVolumeParameterKey] = volume_;
    foundation::NotificationCenter::defaultCenter().post(kSystemVolumeDidChangeNotification, nullptr, info);
}

}  // namespace media
