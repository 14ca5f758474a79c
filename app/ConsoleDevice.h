#pragma once
// The console's switches of the device that a person flips outside the app: the network ("network
// none|wifi|cellular", how late its replies come: "latency MOST [SEED]", and what the service
// answers one path: "fault PATH KIND"), the clock ("advance DAYS") and the other applications
// installed ("install NAME", "uninstall NAME").
#include <optional>
#include <string>
#include <vector>

#include "app/AppConsole.h"
#include "platform/foundation/Reachability.h"

namespace console_device {

const std::vector<ConsoleCommand>& commands();

// The network a VELLORA_NETWORK value names: none when unset or empty; an error text when it names none.
struct StartNetwork {
    std::optional<foundation::NetworkStatus> status;
    std::string error;
};
StartNetwork networkFromEnvironment(const char* value);

// Whether the console's `fault` turns the service's replies to PATH into failures now (late
// replies are none).
bool failsReplies(const std::string& path);

}  // namespace console_device
