#include "platform/media/AudioSession.h"

#include "platform/foundation/ProcessState.h"

namespace media {

AudioSession::AudioSession() : route_(AudioSessionRoute{{{kAudioSessionPortBuiltInSpeaker, "Speaker"}}}) {}

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    static const foundation::StateReset reset("media::AudioSession", [] { session = AudioSession(); });
    return session;
}

void AudioSession::reset() { sharedInstance() = AudioSession(); }

bool AudioSession::setCategory(const std::string& category) {
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    active_ = active;
    return true;
}

}  // namespace media
