#pragma once
// Keys and ids that identify the application to the outside services. They are settings, never
// constants of the code: each value is read, later sources winning, from
//   1. the placeholder defaults below,
//   2. the resource file "services.json" (an object of texts keyed by the field names below),
//   3. the file "services.json" in the sandbox's Library folder (same form),
//   4. the environment variables named beside each field.
// An unreadable file is logged (by name only) and skipped; a value that is not a text is skipped.
#include <string>

namespace services {

struct Settings {
    // First analytics service: application key, 24 lowercase hex digits. VELLORA_ANALYTICS_APP_KEY
    std::string analyticsAppKey = "000000000000000000000000";
    // Second analytics service: application id, 32 uppercase hex digits. VELLORA_STATS_APP_ID
    std::string statsAppId = "00000000000000000000000000000000";
    // WeChat application id: the vendor's two-letter prefix and 16 lowercase hex digits. VELLORA_WECHAT_APP_ID
    std::string weChatAppId = "wx0000000000000000";
    // QQ application id, 10 decimal digits. VELLORA_QQ_APP_ID
    std::string qqAppId = "0000000000";
    // Weibo application key, 10 decimal digits. VELLORA_WEIBO_APP_KEY
    std::string weiboAppKey = "0000000000";
    // Advertising service: application key (10 digits) and interstitial placement id (16 digits).
    // VELLORA_AD_APP_KEY, VELLORA_AD_PLACEMENT_ID
    std::string adAppKey = "0000000000";
    std::string adPlacementId = "0000000000000000";
    // The application's numeric store id, and the address of a store page with "{id}" standing
    // for an id. VELLORA_APP_STORE_ID, VELLORA_APP_STORE_PAGE
    std::string appStoreId = "000000000";
    std::string appStorePage = "appstore://app/id{id}";
    // The store's page of this application's user reviews, "{id}" standing for appStoreId.
    // VELLORA_APP_REVIEWS_PAGE
    std::string appReviewsPage = "appstore://app/id{id}/reviews";

    // The maker's main application: the scheme and host of its deep link (see mainAppDeepLink),
    // its numeric store id and the address of its logo picture. VELLORA_MAIN_APP_SCHEME,
    // VELLORA_MAIN_APP_HOST, VELLORA_MAIN_APP_STORE_ID, VELLORA_MAIN_APP_LOGO
    std::string mainAppScheme = "vellora-main";
    std::string mainAppHost = "unit";
    std::string mainAppStoreId = "000000000";
    std::string mainAppLogo = "http://www.vellora.example/images/main-app-logo.png";

    // The maker's web host (scheme and host, no trailing slash), under which its pages lie, and
    // the address of its web site. VELLORA_WEB_HOST, VELLORA_SITE_ADDRESS
    std::string webHost = "http://www.vellora.example";
    std::string siteAddress = "http://www.vellora.example/";
    // The support e-mail address. VELLORA_SUPPORT_EMAIL
    std::string supportEmail = "support@vellora.example";
    // The web site's short name (the settings screen's website row) and the maker's three credit
    // lines (its footer). VELLORA_SITE_SHORT_NAME, VELLORA_CREDIT_LINE_1 to _3
    std::string siteShortName = "vellora.example";
    std::string creditLine1 = "维洛拉化学 出品";
    std::string creditLine2 = "Copyright © Vellora";
    std::string creditLine3 = "All Rights Reserved";

    // The host of the embedded player page (scheme and host; empty: those of the service's base
    // address, see embedPageHost) and the key that signs its addresses, 32 lowercase hex digits.
    // VELLORA_EMBED_HOST, VELLORA_EMBED_SIGNING_KEY
    std::string embedHost;
    std::string embedSigningKey = "00000000000000000000000000000000";

    // "scheme://host?unitId=ID" with the unit id percent-encoded (every byte outside the
    // unreserved characters).
    std::string mainAppDeepLink(const std::string& unitId) const;
    // `pattern` with its first "{id}" replaced by `id`.
    static std::string withId(const std::string& pattern, const std::string& id);
    // embedHost, or the scheme and host (with port) of the service's base address.
    std::string embedPageHost() const;

    // The settings in force (read on first use, then kept until reset()).
    static const Settings& current();
    // Replaces the settings in force (tests).
    static void setCurrent(const Settings& settings);
    // Forgets the settings in force, so that the next current() reads the sources again.
    static void reset();
    // Reads the sources now.
    static Settings load();

    bool operator==(const Settings&) const = default;
};

}  // namespace services
