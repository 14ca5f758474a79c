#pragma once
// The shared audio session: its category, whether it is active, and the current route's outputs.
// The route is whatever was last set (tests set an AirPlay output); at first it is the built-in
// speaker. Main thread only.
#include <optional>
#include <string>
#include <vector>

namespace media {

inline constexpr const char* kAudioSessionCategoryPlayback = "AudioSessionCategoryPlayback";
inline constexpr const char* kAudioSessionPortAirPlay = "AirPlay";
inline constexpr const char* kAudioSessionPortBuiltInSpeaker = "Speaker";
// The key of an output's name in its description.
inline constexpr const char* kRouteDetailedDescriptionName = "RouteDetailedDescription_Name";

struct AudioSessionPort {
    std::string portType;
    std::string portName;
};

struct AudioSessionRoute {
    std::vector<AudioSessionPort> outputs;
};

class AudioSession {
public:
    static AudioSession& sharedInstance();
    // Back to the start state (tests).
    static void reset();

    // Answers whether the change was made (always, here).
    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

    // The current route; none when the system gives no description.
    const std::optional<AudioSessionRoute>& currentRoute() const { return route_; }
    void setCurrentRoute(std::optional<AudioSessionRoute> route) { route_ = std::move(route); }

private:
    AudioSession();
    std::string category_;
    bool active_ = false;
    std::optional<AudioSessionRoute> route_;
};

}  // namespace media
