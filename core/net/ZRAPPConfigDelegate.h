#pragma once
// The source of the application's common request values (the application delegate at run time).
#include <optional>
#include <string>

class ZRAPPConfigDelegate {
public:
    virtual ~ZRAPPConfigDelegate() = default;

    virtual std::optional<std::string> device_system() = 0;
    virtual std::optional<std::string> app_version() = 0;
    virtual std::optional<std::string> network_Type() = 0;
    virtual std::optional<std::string> app_channel() = 0;
    virtual std::optional<std::string> inter_version() = 0;
    virtual std::optional<std::string> user_id() { return std::nullopt; }
    virtual std::optional<std::string> notification_id() { return std::nullopt; }
};
