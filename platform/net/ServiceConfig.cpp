#include "platform/net/ServiceConfig.h"

#include <cstdlib>
#include <mutex>

namespace net {
namespace {
std::mutex gMutex;
std::string gOverride;
}  // namespace

std::string ServiceConfig::baseAddress() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gOverride.empty()) return gOverride;
    }
    const char* env = std::getenv("VELLORA_SERVICE");
    return env && *env ? env : kDefaultBaseAddress;
}

void ServiceConfig::setBaseAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(gMutex);
    gOverride = address;
}

}  // namespace net
