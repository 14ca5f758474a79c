#pragma once
// The network reachability monitor. Before its first report the state is unknown, which
// counts as not reachable. Tests set the state; the app reports WiFi once monitoring starts.
#include <functional>

namespace foundation {

enum class NetworkStatus { Unknown, NotReachable, ViaWiFi, ViaCellular };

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

    // Sets the state and, when it changed, calls the change handler.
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
