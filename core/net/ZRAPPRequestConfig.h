#pragma once
// The process-wide request configuration: answers each common value by asking its delegate;
// with no delegate (or one that is gone) every answer is none. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "core/net/ZRAPPConfigDelegate.h"

class ZRAPPRequestConfig : public ZRAPPConfigDelegate {
public:
    static ZRAPPRequestConfig& sharedInstance();

    // Held weakly.
    void setDelegate(std::weak_ptr<ZRAPPConfigDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ZRAPPConfigDelegate> delegate() const { return delegate_.lock(); }

    std::optional<std::string> device_system() override;
    std::optional<std::string> app_version() override;
    std::optional<std::string> network_Type() override;
    std::optional<std::string> app_channel() override;
    std::optional<std::string> inter_version() override;
    std::optional<std::string> user_id() override;
    std::optional<std::string> notification_id() override;

    // "cellularNetwork" when the reachability monitor reports a cellular connection, otherwise
    // "WIFI" (also offline or not yet known): the answer a delegate gives for `network_Type`.
    static std::string networkTypeOfReachability();

private:
    ZRAPPRequestConfig() = default;
    std::weak_ptr<ZRAPPConfigDelegate> delegate_;
};
