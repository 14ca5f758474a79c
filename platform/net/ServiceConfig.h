#pragma once
// The service's base address: $VELLORA_SERVICE, else http://127.0.0.1:8080; the largest reply
// taken; how long a request may go without a byte moving.
#include <cstddef>
#include <string>

namespace net {

class ServiceConfig {
public:
    static constexpr const char* kDefaultBaseAddress = "http://127.0.0.1:8080";

    static std::string baseAddress();
    // Replaces the address (tests); an empty text goes back to the environment or the default.
    static void setBaseAddress(const std::string& address);

    static constexpr std::size_t kDefaultMaxReplyBytes = 16u * 1024 * 1024;
    static constexpr double kDefaultIdleTimeout = 60;

    // The largest service reply taken, in bytes: $VELLORA_MAX_REPLY_BYTES (a positive whole
    // number), else 16 MiB. A larger reply is cut off and fails like any unusable reply.
    static std::size_t maxReplyBytes();
    // Replaces the limit (tests); 0 goes back to the environment or the default.
    static void setMaxReplyBytes(std::size_t bytes);
    // Seconds a service request may go without a byte moving (either way) before it fails;
    // a transfer that keeps moving takes as long as it needs.
    static double idleTimeout();
    // Replaces it (tests); 0 goes back to the default.
    static void setIdleTimeout(double seconds);

    // `reference` (an operation's relative path) resolved against the base address as a URI
    // reference (RFC 3986, section 5.2).
    static std::string urlFor(const std::string& reference);
    static std::string resolve(const std::string& base, const std::string& reference);
};

}  // namespace net
