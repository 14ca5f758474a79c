#pragma once
// The system's output volume, 0 to 1. Every change posts kSystemVolumeDidChangeNotification with
// the new value under kSystemVolumeParameterKey in its user information. Main thread only.
namespace media {

inline constexpr const char* kSystemVolumeDidChangeNotification =
    "AVSystemController_SystemVolumeDidChangeNotification";
inline constexpr const char* kSystemVolumeParameterKey = "AVSystemController_AudioVolumeNotificationParameter";

class SystemVolume {
public:
    static SystemVolume& shared();
    // Back to the start volume without a notification (tests).
    static void reset();
    static constexpr float kStartVolume = 0.5f;

    float volume() const { return volume_; }
    // Kept within 0 to 1; posts the notification when the value changes.
    void setVolume(float volume);

private:
    SystemVolume() = default;
    float volume_ = kStartVolume;
};

}  // namespace media
