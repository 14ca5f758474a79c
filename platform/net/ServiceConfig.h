#pragma once
// The service's base address: $VELLORA_SERVICE, else http://127.0.0.1:8080.
#include <string>

namespace net {

class ServiceConfig {
public:
    static constexpr const char* kDefaultBaseAddress = "http://127.0.0.1:8080";

    static std::string baseAddress();
    // Replaces the address (tests); an empty text goes back to the environment or the default.
    static void setBaseAddress(const std::string& address);

    // `reference` (an operation's relative path) resolved against the base address as a URI
    // reference (RFC 3986, section 5.2).
    static std::string urlFor(const std::string& reference);
    static std::string resolve(const std::string& base, const std::string& reference);
};

}  // namespace net
