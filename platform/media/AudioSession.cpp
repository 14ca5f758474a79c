/*
 * Keeps the process's one audio session as plain in-memory values, handed out by reference on the
 * main thread and replaced by a fresh object on reset.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/ProcessState.h"

namespace media {

AudioSession::AudioSession() : route_(AudioSessionRoute{{{kAudioSessionPortBuiltInSpeaker, "Speaker"}}}) {}

AudioSession& AudioSession::sharedInstance() {
    VELLORA_CHECK_MAIN_THREAD();
    static AudioSession session;
    // Registered once, on first use. Assigning keeps the object's address, so references already
    // held stay valid.
    static const foundation::StateReset reset("media::AudioSession", [] { session = AudioSession(); });
    return session;
}

void AudioSession::reset() { sharedInstance() = AudioSession(); }

bool AudioSession::setCategory(const std::string& category) {
    VELLORA_CHECK_MAIN_THREAD();
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    VELLORA_CHECK_MAIN_THREAD();
    active_ = active;
    return true;
}

}  // namespace media
