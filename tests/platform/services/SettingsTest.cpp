/*
 * Checks where settings take their values from and the addresses built out of them. Built-in
 * defaults come first, services.json in the sandbox library overrides them, and environment
 * variables override both. Settings::load() works the values out afresh, while current() keeps a
 * shared result until reset(). Environment variables and the service's base address belong to the
 * whole process, so the tests put them back after use.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Sandbox.h"
#include "platform/net/ServiceConfig.h"
#include "platform/services/Settings.h"
#include "tests/platform/services/ServicesFixture.h"
#include "tests/harness/WatchedFifo.h"

namespace settings_test {

namespace fs = std::filesystem;
using services_fixture::ServicesTest;
using services_fixture::writeFile;
using namespace services;

TEST_F(ServicesTest, SettingsComeFromPlaceholdersThenTheSandboxFileThenTheEnvironment) {
    EXPECT_EQ(Settings::current(), Settings{});
    EXPECT_EQ(Settings::current().weChatAppId.size(), 18u);

    writeFile(foundation::Sandbox::library() / "services.json",
              R"({"qqAppId": "1234567890", "weChatAppId": "wx1111222233334444", "adAppKey": 7})");
    setenv("VELLORA_WECHAT_APP_ID", "wx9999888877776666", 1);
    Settings::reset();
    // The settings have to be built between setenv and unsetenv. Removing the variable straight
    // afterwards keeps it out of the later load() calls, which expect plain defaults.
    const Settings& s = Settings::current();
    unsetenv("VELLORA_WECHAT_APP_ID");
    EXPECT_EQ(s.qqAppId, "1234567890");
    EXPECT_EQ(s.weChatAppId, "wx9999888877776666");
    // The file gives the number 7 here. Only that entry is passed over; qqAppId from the same file
    // still counts.
    EXPECT_EQ(s.adAppKey, Settings{}.adAppKey) << "a value that is not a text is skipped";

    writeFile(foundation::Sandbox::library() / "services.json", "{not json");
    // A file that does not parse counts as no file at all, so every value is back at its default.
    EXPECT_EQ(Settings::load(), Settings{});

    // A FIFO in the file's place is skipped, never waited on.
    fs::remove(foundation::Sandbox::library() / "services.json");
    const testsupport::WatchedFifo fifo(foundation::Sandbox::library() / "services.json");
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(Settings::load(), Settings{});
    // Loading must finish even though nobody writes to the FIFO; a plain blocking open would hang
    // here.
    EXPECT_FALSE(fifo.readerWaited());
}

TEST_F(ServicesTest, PageAndLinkSettingsComeFromTheFileAndTheEnvironment) {
    const struct {
        const char* name;
        const char* env;
        // A pointer to member lets one loop read a different field for each row through
        // s.*f.member.
        std::string Settings::*member;
    } fields[] = {
        {"appReviewsPage", "VELLORA_APP_REVIEWS_PAGE", &Settings::appReviewsPage},
        {"mainAppScheme", "VELLORA_MAIN_APP_SCHEME", &Settings::mainAppScheme},
        {"mainAppHost", "VELLORA_MAIN_APP_HOST", &Settings::mainAppHost},
        {"mainAppStoreId", "VELLORA_MAIN_APP_STORE_ID", &Settings::mainAppStoreId},
        {"mainAppLogo", "VELLORA_MAIN_APP_LOGO", &Settings::mainAppLogo},
        {"webHost", "VELLORA_WEB_HOST", &Settings::webHost},
        {"siteAddress", "VELLORA_SITE_ADDRESS", &Settings::siteAddress},
        {"supportEmail", "VELLORA_SUPPORT_EMAIL", &Settings::supportEmail},
        {"embedHost", "VELLORA_EMBED_HOST", &Settings::embedHost},
        {"embedSigningKey", "VELLORA_EMBED_SIGNING_KEY", &Settings::embedSigningKey},
    };
    nlohmann::json file = nlohmann::json::object();
    // Each value carries its field's own name, such as "file-webHost", so two fields wired to each
    // other's key would show up as a mismatch.
    for (const auto& f : fields) file[f.name] = std::string("file-") + f.name;
    writeFile(foundation::Sandbox::library() / "services.json", file.dump());
    for (const auto& f : fields) {
        const std::string fromEnv = std::string("env-") + f.name;
        // Just one variable is set at a time, so a field that reads the wrong one gets its file
        // value and fails. After unsetenv the same field must fall back to the file.
        setenv(f.env, fromEnv.c_str(), 1);
        const Settings s = Settings::load();
        unsetenv(f.env);
        EXPECT_EQ(s.*f.member, fromEnv) << f.env;
        EXPECT_EQ(Settings::load().*f.member, std::string("file-") + f.name) << f.name;
    }
    EXPECT_EQ(Settings{}.embedSigningKey.size(), 32u);
}

TEST_F(ServicesTest, DeepLinkEncodesTheUnitIdAndTheEmbedHostFallsBackToTheService) {
    Settings s;
    s.mainAppScheme = "vlrmain";
    s.mainAppHost = "course";
    EXPECT_EQ(s.mainAppDeepLink("u-42"), "vlrmain://course?unitId=u-42");
    // Unescaped, the "&" would start a second parameter and the "#" a fragment, cutting the id
    // short. They become %26 and %23, "=" becomes %3D and the space %20.
    EXPECT_EQ(s.mainAppDeepLink("1&x=2 #"), "vlrmain://course?unitId=1%26x%3D2%20%23");
    // Text outside ASCII is escaped byte by byte from its UTF-8 form: two characters of three
    // bytes give six escapes.
    EXPECT_EQ(s.mainAppDeepLink("单元"), "vlrmain://course?unitId=%E5%8D%95%E5%85%83");
    EXPECT_EQ(Settings::withId("appstore://app/id{id}/reviews", "123"), "appstore://app/id123/reviews");
    EXPECT_EQ(Settings::withId("no-placeholder", "123"), "no-placeholder");

    // Kept so that the last line can restore it, as the base address is shared by the whole
    // process.
    const std::string service = net::ServiceConfig::baseAddress();
    net::ServiceConfig::setBaseAddress("http://10.1.2.3:8080/api/v1");
    // With no embedHost set, the page host is the service address without its path but with its
    // port: "/api/v1" goes, ":8080" stays.
    EXPECT_EQ(s.embedPageHost(), "http://10.1.2.3:8080");
    net::ServiceConfig::setBaseAddress("http://10.1.2.3");
    EXPECT_EQ(s.embedPageHost(), "http://10.1.2.3");
    s.embedHost = "http://embed.example";
    // A host set explicitly wins over the one taken from the service.
    EXPECT_EQ(s.embedPageHost(), "http://embed.example");
    net::ServiceConfig::setBaseAddress(service);
}

}  // namespace settings_test
