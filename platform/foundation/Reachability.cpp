/*
 * Holds the network state of the process and tells others when it changes. setStatus() stores the
 * new state first, then calls the handler, then posts the notification, so that both already read
 * it from status(). Starting to monitor only supplies a first state; nothing here probes the
 * network.
 */
#include "platform/foundation/Reachability.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"

namespace foundation {

const char* networkStatusName(NetworkStatus status) {
    switch (status) {
    case NetworkStatus::NotReachable: return "none";
    case NetworkStatus::ViaWiFi: return "wifi";
    case NetworkStatus::ViaCellular: return "cellular";
    case NetworkStatus::Unknown: break;
    }
    return "unknown";
}

std::optional<NetworkStatus> networkStatusNamed(std::string_view name) {
    for (const auto status : {NetworkStatus::NotReachable, NetworkStatus::ViaWiFi, NetworkStatus::ViaCellular})
        if (name == networkStatusName(status)) return status;
    // The text "unknown" ends here too, although networkStatusName() can produce it.
    return std::nullopt;
}

Reachability& Reachability::shared() {
    static Reachability r;
    static const StateReset reset("Reachability", [] { r.reset(); });
    return r;
}

void Reachability::startMonitoring() {
    if (monitoring_) return;
    monitoring_ = true;
    // Headless: a host with a loopback service counts as a Wi-Fi connection until told otherwise.
    if (status_ == NetworkStatus::Unknown) setStatus(NetworkStatus::ViaWiFi);
}

// Keeps status_, so starting again announces nothing unless the state is unknown.
void Reachability::stopMonitoring() { monitoring_ = false; }

void Reachability::setStatus(NetworkStatus status) {
    if (status == status_) return;
    status_ = status;
    if (handler_) {
        // A copy, since the handler may replace or clear handler_ while it runs, which would
        // destroy the function being called.
        auto handler = handler_;
        handler(status);
    }
    NotificationCenter::defaultCenter().post(ReachabilityChangedNotification, this,
                                             Json{{"status", networkStatusName(status)}});
}

void Reachability::reset() {
    status_ = NetworkStatus::Unknown;
    monitoring_ = false;
    handler_ = nullptr;
}

}  // namespace foundation
