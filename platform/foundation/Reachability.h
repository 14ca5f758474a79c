#pragma once
// The network reachability monitor. Before its first report the state is unknown, which
// counts as not reachable. The app reports WiFi once monitoring starts unless a state was set
// before; the state is set as a person switches the network (the console, tests). While it
// reports no network the HTTP client refuses every transfer (net::notConnectedError()).
#include <functional>
#include <optional>
#include <string_view>

namespace foundation {

enum class NetworkStatus { Unknown, NotReachable, ViaWiFi, ViaCellular };

// Posted on the main thread when the state changes, with the monitor as its object and
// {"status": networkStatusName(status)} as its user info.
inline constexpr const char* ReachabilityChangedNotification = "ReachabilityChangedNotification";

// "unknown", "none", "wifi", "cellular".
const char* networkStatusName(NetworkStatus status);
// The state named "none", "wifi" or "cellular"; none for any other text.
std::optional<NetworkStatus> networkStatusNamed(std::string_view name);

class Reachability {
public:
    using ChangeHandler = std::function<void(NetworkStatus)>;

    static Reachability& shared();

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitoring_; }

    NetworkStatus status() const { return status_; }
    bool isReachable() const { return status_ == NetworkStatus::ViaWiFi || status_ == NetworkStatus::ViaCellular; }
    bool isReachableViaWWAN() const { return status_ == NetworkStatus::ViaCellular; }
    bool isReachableViaWiFi() const { return status_ == NetworkStatus::ViaWiFi; }
    // The monitor reported no network (not merely unknown): transfers are refused.
    bool isOffline() const { return status_ == NetworkStatus::NotReachable; }

    // Sets the state and, when it changed, calls the change handler and posts
    // ReachabilityChangedNotification.
    void setStatus(NetworkStatus status);
    void setChangeHandler(ChangeHandler handler) { handler_ = std::move(handler); }
    // Back to unknown, not monitoring, no handler (tests).
    void reset();

private:
    NetworkStatus status_ = NetworkStatus::Unknown;
    bool monitoring_ = false;
    ChangeHandler handler_;
};

}  // namespace foundation
