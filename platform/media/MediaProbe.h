#pragma once
// The media worker: one thread that probes items in turn with the media libraries and posts what
// it reads to the main run loop. Internal to platform/media.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace media {

class PlayerItem;

struct ProbeJob {
    explicit ProbeJob(std::string u) : url(std::move(u)) {}
    const std::string url;
    std::atomic<bool> cancelled{false};
    std::weak_ptr<PlayerItem> item;  // read on the main thread only
};

// What the media libraries open for an address (file://, http://, https://) and the protocols
// they may use for it; none for any other address.
struct MediaTarget {
    std::string location;
    const char* protocols = nullptr;
    bool network = false;
};
std::optional<MediaTarget> mediaTarget(const std::string& url);
// The file path of a file:// address ("file://localhost/…" too), percent escapes decoded; none
// for any other address or a path that is not absolute.
std::optional<std::string> fileUrlPath(const std::string& url);

// Whether the media libraries may open the local file: a regular file (links followed). A FIFO or
// a device would hold the reading thread until a writer came.
bool isRegularMediaFile(const std::string& path);

// Queues the job; its results reach job->item on the main run loop unless it is cancelled first.
void startProbe(const std::shared_ptr<ProbeJob>& job);

// Seconds a network read may wait before the probe gives up.
inline constexpr double kProbeNetworkTimeout = 10.0;

}  // namespace media
