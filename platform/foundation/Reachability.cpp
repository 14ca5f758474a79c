#include "platform/foundation/Reachability.h"

#include "platform/foundation/ProcessState.h"

namespace foundation {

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

void Reachability::stopMonitoring() { monitoring_ = false; }

void Reachability::setStatus(NetworkStatus status) {
    if (status == status_) return;
    status_ = status;
    if (handler_) {
        auto handler = handler_;
        handler(status);
    }
}

void Reachability::reset() {
    status_ = NetworkStatus::Unknown;
    monitoring_ = false;
    handler_ = nullptr;
}

}  // namespace foundation
