/*
 * Holds three process-wide settings and turns relative references into full URLs. A getter prefers
 * the value put in by its setter; the address and the reply limit then look at the environment,
 * and what is left falls back to the header's constant. One mutex guards the three overrides, and
 * the setters first register a process-reset hook that clears them. Resolving is pure string work:
 * both texts are split into parts, parts are picked from one or the other, dot segments are
 * dropped, and the result is joined again.
 */
#include "platform/net/ServiceConfig.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/ProcessState.h"

namespace net {
namespace {
std::mutex gMutex;
std::string gOverride;
std::size_t gMaxReplyBytes = 0;  // 0: not overridden
double gIdleTimeout = 0;

// A positive whole number of bytes, else 0.
std::size_t parseByteCount(const char* text) {
    // Demanding a leading digit keeps out the blanks and signs strtoull would accept: "-1" gives 0
    // here, not a huge wrapped number.
    if (!text || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    // Trailing text or overflow voids the whole value: "16MB" stops at the M and gives 0, so the
    // default applies and not a limit of 16 bytes.
    if (errno != 0 || *end != '\0' || n > std::numeric_limits<std::size_t>::max()) return 0;
    return static_cast<std::size_t>(n);
}

// What the setters override goes back to the environment and the defaults on a process reset.
void registerReset() {
    // A function-local static, so the hook is made once however many setters run. It locks gMutex,
    // which is not recursive, so a reset must not run while that is held.
    static const foundation::StateReset reset("net::ServiceConfig", [] {
        std::lock_guard<std::mutex> lock(gMutex);
        gOverride.clear();
        gMaxReplyBytes = 0;
        gIdleTimeout = 0;
    });
}
}  // namespace

std::size_t ServiceConfig::maxReplyBytes() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gMaxReplyBytes != 0) return gMaxReplyBytes;
    }
    const std::size_t fromEnvironment = parseByteCount(std::getenv("VELLORA_MAX_REPLY_BYTES"));
    return fromEnvironment != 0 ? fromEnvironment : kDefaultMaxReplyBytes;
}

void ServiceConfig::setMaxReplyBytes(std::size_t bytes) {
    registerReset();
    std::lock_guard<std::mutex> lock(gMutex);
    gMaxReplyBytes = bytes;
}

double ServiceConfig::idleTimeout() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gIdleTimeout > 0 ? gIdleTimeout : kDefaultIdleTimeout;
}

void ServiceConfig::setIdleTimeout(double seconds) {
    registerReset();
    std::lock_guard<std::mutex> lock(gMutex);
    // Zero, negatives and NaN all store 0, which idleTimeout() reads as not overridden.
    gIdleTimeout = seconds > 0 ? seconds : 0;
}

std::string ServiceConfig::baseAddress() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // The copy is made under the lock, so a setter on another thread cannot change the text
        // midway.
        if (!gOverride.empty()) return gOverride;
    }
    const char* env = std::getenv("VELLORA_SERVICE");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : kDefaultBaseAddress;
}

void ServiceConfig::setBaseAddress(const std::string& address) {
    registerReset();
    std::lock_guard<std::mutex> lock(gMutex);
    gOverride = address;
}

}  // namespace net

namespace net {
namespace {

// The optionals tell an absent part from an empty one: "/p?" has an empty query and keeps its "?"
// in compose(), "/p" has none.
struct UriParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// Splits as ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
UriParts split(std::string_view s) {
    UriParts u;
    // A colon ends a scheme only if it comes before any slash, "?" or "#": "a/b:c" is all path.
    if (const auto colon = s.find_first_of(":/?#"); colon != std::string_view::npos && colon > 0 && s[colon] == ':') {
        u.scheme = std::string(s.substr(0, colon));
        s.remove_prefix(colon + 1);
    }
    if (s.starts_with("//")) {
        s.remove_prefix(2);
        const auto end = s.find_first_of("/?#");
        u.authority = std::string(s.substr(0, end));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    const auto pathEnd = s.find_first_of("?#");
    u.path = std::string(s.substr(0, pathEnd));
    s.remove_prefix(pathEnd == std::string_view::npos ? s.size() : pathEnd);
    if (s.starts_with("?")) {
        const auto end = s.find('#');
        // The count leaves out the "?": in "?a=1#f" the "#" is at 4, so three characters from 1
        // give "a=1".
        u.query = std::string(s.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    if (s.starts_with("#")) u.fragment = std::string(s.substr(1));
    return u;
}

// Moves segments from the front of `in` to `out`; each pass shortens `in`, so the loop ends.
// "/a/b/../c" builds "/a/b", drops back to "/a" and ends as "/a/c".
std::string removeDotSegments(std::string in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.erase(0, 3);
        } else if (in.starts_with("./")) {
            in.erase(0, 2);
        } else if (in.starts_with("/./")) {
            in.erase(0, 2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in == "/.." ? "/" : in.substr(3);
            const auto slash = out.rfind('/');
            // With `out` already empty nothing is dropped, so ".." cannot climb above the root:
            // "/../x" gives "/x".
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            const auto next = in.find('/', 1);
            out += in.substr(0, next);
            in.erase(0, next == std::string::npos ? in.size() : next);
        }
    }
    return out;
}

std::string merge(const UriParts& base, const std::string& path) {
    // Without this slash the path would run into the port: "8080" and "v1/x" would join as
    // "8080v1/x".
    if (base.authority && base.path.empty()) return "/" + path;
    const auto slash = base.path.rfind('/');
    // The text after the base's last slash is replaced: "x" on "/api/v1" gives "/api/x", on
    // "/api/v1/" it gives "/api/v1/x".
    return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + path;
}

std::string compose(const UriParts& u) {
    std::string out;
    if (u.scheme) out += *u.scheme + ":";
    if (u.authority) out += "//" + *u.authority;
    out += u.path;
    if (u.query) out += "?" + *u.query;
    if (u.fragment) out += "#" + *u.fragment;
    return out;
}

}  // namespace

std::string ServiceConfig::resolve(const std::string& baseText, const std::string& reference) {
    const UriParts base = split(baseText);
    const UriParts r = split(reference);
    UriParts t;
    t.fragment = r.fragment;
    if (r.scheme) {
        t = r;
        t.path = removeDotSegments(r.path);
        return compose(t);
    }
    t.scheme = base.scheme;
    if (r.authority) {
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.query = r.query;
        return compose(t);
    }
    t.authority = base.authority;
    if (r.path.empty()) {
        t.path = base.path;
        // An empty reference path keeps the base's query unless the reference brings its own: "#f"
        // on "/a?x=1" gives "/a?x=1#f".
        t.query = r.query ? r.query : base.query;
    } else {
        t.path = removeDotSegments(r.path.starts_with("/") ? r.path : merge(base, r.path));
        t.query = r.query;
    }
    return compose(t);
}

std::string ServiceConfig::urlFor(const std::string& reference) { return resolve(baseAddress(), reference); }

}  // namespace net
