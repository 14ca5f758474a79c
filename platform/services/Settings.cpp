/*
 * Builds a Settings value by laying one source after another over the defaults, and keeps the
 * result in a process-wide slot. One table of fields drives both the JSON files and the
 * environment, so they fill the same members. The remaining methods derive links and hosts from
 * the values without changing them.
 */
#include "platform/services/Settings.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"
#include "platform/net/ServiceConfig.h"

namespace services {
namespace {

// One row ties a JSON key and an environment variable to the member they fill. A setting without a
// row in kFields keeps its default whatever the sources say.
struct Field {
    const char* name;
    const char* env;
    std::string Settings::*member;
};

const Field kFields[] = {
    {"analyticsAppKey", "VELLORA_ANALYTICS_APP_KEY", &Settings::analyticsAppKey},
    {"statsAppId", "VELLORA_STATS_APP_ID", &Settings::statsAppId},
    {"weChatAppId", "VELLORA_WECHAT_APP_ID", &Settings::weChatAppId},
    {"qqAppId", "VELLORA_QQ_APP_ID", &Settings::qqAppId},
    {"weiboAppKey", "VELLORA_WEIBO_APP_KEY", &Settings::weiboAppKey},
    {"adAppKey", "VELLORA_AD_APP_KEY", &Settings::adAppKey},
    {"adPlacementId", "VELLORA_AD_PLACEMENT_ID", &Settings::adPlacementId},
    {"appStoreId", "VELLORA_APP_STORE_ID", &Settings::appStoreId},
    {"appStorePage", "VELLORA_APP_STORE_PAGE", &Settings::appStorePage},
    {"appReviewsPage", "VELLORA_APP_REVIEWS_PAGE", &Settings::appReviewsPage},
    {"mainAppScheme", "VELLORA_MAIN_APP_SCHEME", &Settings::mainAppScheme},
    {"mainAppHost", "VELLORA_MAIN_APP_HOST", &Settings::mainAppHost},
    {"mainAppStoreId", "VELLORA_MAIN_APP_STORE_ID", &Settings::mainAppStoreId},
    {"mainAppLogo", "VELLORA_MAIN_APP_LOGO", &Settings::mainAppLogo},
    {"webHost", "VELLORA_WEB_HOST", &Settings::webHost},
    {"siteAddress", "VELLORA_SITE_ADDRESS", &Settings::siteAddress},
    {"supportEmail", "VELLORA_SUPPORT_EMAIL", &Settings::supportEmail},
    {"siteShortName", "VELLORA_SITE_SHORT_NAME", &Settings::siteShortName},
    {"creditLine1", "VELLORA_CREDIT_LINE_1", &Settings::creditLine1},
    {"creditLine2", "VELLORA_CREDIT_LINE_2", &Settings::creditLine2},
    {"creditLine3", "VELLORA_CREDIT_LINE_3", &Settings::creditLine3},
    {"embedHost", "VELLORA_EMBED_HOST", &Settings::embedHost},
    {"embedSigningKey", "VELLORA_EMBED_SIGNING_KEY", &Settings::embedSigningKey},
};

constexpr const char* kFileName = "services.json";

void apply(Settings& settings, const std::optional<std::string>& text, const std::string& origin) {
    if (!text) return;
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object and so takes the logged path below.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        foundation::log("services: unreadable settings file skipped: " + origin);
        return;
    }
    for (const auto& field : kFields) {
        const auto it = json.find(field.name);
        // A key that is absent or not a text leaves the earlier source's value standing. An empty
        // text does replace it, unlike an empty environment variable in load().
        if (it != json.end() && it->is_string()) settings.*field.member = it->get<std::string>();
    }
}

// Anything at the path but a readable file (a FIFO, a folder) is skipped as unreadable text.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    // Larger than any settings file: skipped unread.
    auto read = foundation::StoredFile::read(path, {.maxBytes = 1024 * 1024});
    // Only a missing file gives nullopt, which apply() passes over without logging.
    if (read.status == foundation::StoredFile::Status::Missing) return std::nullopt;
    return std::move(read.text);
}

std::unique_ptr<Settings>& settingsSlot() {
    static std::unique_ptr<Settings> current;
    static const foundation::StateReset reset("services::Settings", [] { current.reset(); });
    return current;
}

}  // namespace

// Each step overwrites what the one before it set, so the order of these steps is the order of
// precedence.
Settings Settings::load() {
    Settings settings;
    apply(settings, foundation::Bundle::readResource("services", "json"), std::string("resources/") + kFileName);
    apply(settings, readFile(foundation::Sandbox::library() / kFileName), std::string("Library/") + kFileName);
    for (const auto& field : kFields) {
        // A variable set to nothing counts as unset, so the environment cannot blank a value.
        if (const char* value = std::getenv(field.env); value && *value) settings.*field.member = value;
    }
    return settings;
}

// The reference lasts until setCurrent() or reset(), which destroy the object behind it. Until
// then, changes to the files or the environment go unseen.
const Settings& Settings::current() {
    auto& s = settingsSlot();
    if (!s) s = std::make_unique<Settings>(load());
    return *s;
}

void Settings::setCurrent(const Settings& settings) { settingsSlot() = std::make_unique<Settings>(settings); }

void Settings::reset() { settingsSlot().reset(); }

std::string Settings::mainAppDeepLink(const std::string& unitId) const {
    static const char* hex = "0123456789ABCDEF";
    std::string link = mainAppScheme + "://" + mainAppHost + "?unitId=";
    // The byte must be unsigned: std::isalnum does not accept other negative values than EOF, and
    // a negative shift result would index outside `hex`.
    for (unsigned char c : unitId) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            link += static_cast<char>(c);
        } else {
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes "%20".
            link += '%';
            link += hex[c >> 4];
            link += hex[c & 15];
        }
    }
    return link;
}

std::string Settings::withId(const std::string& pattern, const std::string& id) {
    std::string out = pattern;
    // The 4 is the length of "{id}". The id goes in as it stands, without encoding, and a pattern
    // without the mark comes back unchanged.
    if (const auto at = out.find("{id}"); at != std::string::npos) out.replace(at, 4, id);
    return out;
}

std::string Settings::embedPageHost() const {
    if (!embedHost.empty()) return embedHost;
    // The scheme and authority of the base address: everything before the path.
    const std::string base = net::ServiceConfig::baseAddress();
    const auto scheme = base.find("://");
    if (scheme == std::string::npos) return base;
    const auto path = base.find_first_of("/?#", scheme + 3);
    return path == std::string::npos ? base : base.substr(0, path);
}

}  // namespace services
