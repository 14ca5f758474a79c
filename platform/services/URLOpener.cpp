/*
 * Answers whether an address can be opened by its scheme, then records, logs and hands on the ones
 * asked for. openURL relies on canOpenURL, which takes the scheme from schemeOf and looks it up in
 * schemes_, then compares it with that of the store page. The instance lives in a static slot that
 * shared() fills and reset() empties, so a reference from shared() must not be kept across a
 * reset. The desktop handler is a separate static and stays set when reset() drops the instance.
 */
#include "platform/services/URLOpener.h"

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/Outward.h"
#include "platform/services/RecordWindow.h"
#include "platform/services/Settings.h"

namespace services {
namespace {

std::unique_ptr<URLOpener>& urlOpenerSlot() {
    static std::unique_ptr<URLOpener> instance;
    static const foundation::StateReset reset("services::URLOpener", [] { instance.reset(); });
    return instance;
}

// Plain ASCII arithmetic, independent of locale; other characters come back unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters a URL may hold (unreserved, reserved and the percent sign).
bool isURLChar(char c) {
    // A space or a byte outside ASCII matches neither this test nor the switch, so raw UTF-8 must
    // be percent-encoded to pass.
    if (isAlpha(c) || isDigit(c)) return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%': return true;
    default: return false;
    }
}

// The lower-cased scheme before the first colon, whatever follows it; "" when there is none.
std::string schemePart(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lowered(url.substr(0, colon));
}

}  // namespace

URLOpener& URLOpener::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = urlOpenerSlot();
    if (!s) s = std::make_unique<URLOpener>();
    return *s;
}

void URLOpener::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    urlOpenerSlot().reset();
}

URLOpener::URLOpener() : schemes_{"http", "https"} {}

std::string URLOpener::schemeOf(std::string_view url) {
    // The whole text is checked before the scheme is looked at, so one space anywhere makes the
    // answer "".
    for (const char c : url) {
        if (!isURLChar(c)) return {};
    }
    return schemePart(url);
}

std::string URLOpener::queryValue(std::string_view url, std::string_view name) {
    const auto q = url.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view query = url.substr(q + 1);
    if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const auto eq = piece.find('=');
        // Only the first "=" splits a piece: in "a=1&b=2=3", "b" gives "2=3". A piece without "="
        // is passed over.
        if (eq != std::string_view::npos && piece.substr(0, eq) == name) return std::string(piece.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

bool URLOpener::canOpenURL(const std::string& url) const {
    // Without the emptiness test, a malformed URL would match a store page that has no scheme, as
    // both give "".
    const std::string scheme = schemeOf(url);
    // The store comes with the system.
    return !scheme.empty() && (schemes_.count(scheme) > 0 || scheme == schemePart(Settings::current().appStorePage));
}

namespace {

std::function<void(const std::string&)>& desktopHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void URLOpener::setDesktopHandler(std::function<void(const std::string&)> handler) {
    desktopHandler() = std::move(handler);
}

bool URLOpener::openURL(const std::string& url) {
    VELLORA_CHECK_MAIN_THREAD();
    const bool opened = canOpenURL(url);
    keepRecent(opened_, {url, opened});
    foundation::log(std::string("url opener: ") + (opened ? "open " : "cannot open ") + url);
    if (opened) {
        announce("opened: " + url);
        // An empty std::function throws when called, hence the test.
        if (desktopHandler()) desktopHandler()(url);
    }
    return opened;
}

void URLOpener::setInstalledSchemes(const std::set<std::string>& schemes) {
    VELLORA_CHECK_MAIN_THREAD();
    // The defaults go too: after an empty set only the store's scheme opens.
    schemes_.clear();
    for (const auto& s : schemes) schemes_.insert(lowered(s));
}

void URLOpener::addInstalledScheme(const std::string& scheme) {
    VELLORA_CHECK_MAIN_THREAD();
    schemes_.insert(lowered(scheme));
}

void URLOpener::removeInstalledScheme(const std::string& scheme) {
    VELLORA_CHECK_MAIN_THREAD();
    // Removing the store's scheme here does not stop canOpenURL from accepting it.
    schemes_.erase(lowered(scheme));
}

}  // namespace services
