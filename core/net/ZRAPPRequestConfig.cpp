/*
 * Answers the common request values by forwarding each question to a weakly held delegate at the
 * moment it is asked, so nothing is cached here.
 */
#include "core/net/ZRAPPRequestConfig.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Reachability.h"

ZRAPPRequestConfig& ZRAPPRequestConfig::sharedInstance() {
    VELLORA_CHECK_MAIN_THREAD();
    static ZRAPPRequestConfig config;
    // Registered once, on the first call; the reset drops the delegate, after which the forwarded
    // values are none.
    static const foundation::StateReset reset("ZRAPPRequestConfig", [] { config.setDelegate({}); });
    return config;
}

// The locked pointer keeps the delegate alive until its answer has been returned.
#define ZR_FORWARD(name)                                    \
    std::optional<std::string> ZRAPPRequestConfig::name() { \
        auto d = delegate_.lock();                          \
        return d ? d->name() : std::nullopt;                \
    }
ZR_FORWARD(device_system)
ZR_FORWARD(app_version)
ZR_FORWARD(network_Type)
ZR_FORWARD(app_channel)
ZR_FORWARD(inter_version)
ZR_FORWARD(user_id)
ZR_FORWARD(notification_id)
#undef ZR_FORWARD

std::string ZRAPPRequestConfig::networkTypeOfReachability() {
    return foundation::Reachability::shared().isReachableViaWWAN() ? "cellularNetwork" : "WIFI";
}
