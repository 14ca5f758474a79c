#pragma once
// The base of every endpoint class: the common fields that go with every request, filled when
// the object is made (device facts from the system, the rest from ZRAPPRequestConfig).
#include <cstdint>
#include <optional>
#include <string>

#include "core/net/ZRBaseProvider.h"

class ZRBaseInfoProvider : public ZRBaseProvider {
public:
    ZRBaseInfoProvider();

    std::optional<std::string> device_id;       // per-installation UUID text
    std::optional<std::string> device_version;  // operating-system version
    std::optional<std::string> screen_size;     // "%.0f_%.0f" of the main screen's bounds
    std::optional<std::string> device_info;     // hardware model identifier
    std::optional<std::string> device_system;
    std::optional<std::string> app_version;
    std::optional<std::string> user_id;
    std::optional<std::string> network_Type;
    std::optional<std::string> app_channel;
    std::optional<std::string> inter_version;
    std::optional<std::string> notification_id;

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }

protected:
    // Endpoint constructors: sets `method` to the operation's path and builds the body once.
    void initRequest(std::int32_t number);
};
