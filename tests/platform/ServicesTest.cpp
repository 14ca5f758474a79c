/*
 * Checks the platform services against a sandbox home: the credential store, settings, analytics,
 * the URL opener, share clients, ads, the store sheet, the photo album and the pasteboard. Most of
 * these are process-wide objects that record the calls made to them, and a test drives one, then
 * compares its records, its files on disk and the log. Exact counts and fixed indexes are
 * compared, so a test needs those records to be empty when it starts. Update checks and photo
 * saves answer on the main run loop, which must run before their results are read. Ad and store
 * loads end when the test itself calls completeLoad or failLoad.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ServiceConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AdService.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/Keychain.h"
#include "platform/services/Outward.h"
#include "platform/services/Services.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/RecordWindow.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/Settings.h"
#include "platform/services/StoreService.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/Image.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WatchedFifo.h"

namespace services_test {

namespace fs = std::filesystem;

using foundation::Json;
using foundation::RunLoop;
using namespace services;

// Masks off the file type bits, so a regular file with mode 0100600 gives 0600. stat follows
// links. A failed stat is reported but does not stop the test, and the zero-initialised struct
// then gives mode 0.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Reads in binary, so damaged stores can be compared byte for byte. A file that cannot be opened
// reads as empty text, not as an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream closes when the function returns, so the next read sees the whole text. The folder
// must exist already, and a new file gets the mode the umask allows, so a test that needs 0600
// sets it itself.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

class ServicesTest : public testsupport::VelloraTest {
protected:
    // Looks for plain substrings in the lines logged so far, so call it last, after the steps it
    // should cover. A short secret would also match inside an unrelated word. On a failure the
    // whole line is printed.
    void expectNoLogLineContains(const std::vector<std::string>& secrets) {
        for (const auto& line : logLines()) {
            for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
};

// --- Credential store ---

TEST_F(ServicesTest, KeychainKeepsPasswordsInAPrivateFileAcrossAReload) {
    // Builds the path from the sandbox instead of asking the store, so the test also fixes where
    // the file lives.
    const fs::path file = foundation::Sandbox::library() / Keychain::kFileName;
    // setPassword returns an optional error, so false means the password was stored. The arguments
    // are password, service, account.
    ASSERT_FALSE(Keychain::shared().setPassword("s3cret-Pw", "vellora", "userPass"));
    ASSERT_FALSE(Keychain::shared().setPassword("other-Pw", "vellora", "second"));
    EXPECT_EQ(modeOf(file), 0600u);

    Keychain::reset();  // a new process reads the file
    EXPECT_EQ(Keychain::shared().password("vellora", "userPass"), "s3cret-Pw");
    // Storing under a service and account already in use replaces the password. The reset that
    // follows shows that the new value reached the file and not just memory.
    ASSERT_FALSE(Keychain::shared().setPassword("n3w-Pw", "vellora", "userPass"));
    Keychain::reset();
    EXPECT_EQ(Keychain::shared().password("vellora", "userPass"), "n3w-Pw");

    // A store whose permissions were loosened is tightened when read.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // There is no reset between the chmod and this read, and the same instance has already
    // answered one read. The tightening must therefore come with later reads too, not just the
    // first one. The value also shows that replacing the other password left this one alone.
    EXPECT_EQ(Keychain::shared().password("vellora", "second"), "other-Pw");
    EXPECT_EQ(modeOf(file), 0600u);

    // As with setPassword, false means no error: the item was deleted.
    EXPECT_FALSE(Keychain::shared().deletePassword("vellora", "userPass"));
    foundation::OptionalError error;
    EXPECT_EQ(Keychain::shared().password("vellora", "userPass", &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Keychain::kItemNotFound);
    EXPECT_EQ(Keychain::shared().password("vellora", "second"), "other-Pw");

    // No temporary file is left beside the store.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // rfind with position 0 is a prefix test: it gives 0 when the name starts with the text
        // and npos otherwise. The store itself, "credentials.json", has no dot after "json" and so
        // passes.
        EXPECT_EQ(entry.path().filename().string().rfind("credentials.json.", 0), std::string::npos) << entry.path();
    }
    // The account names are looked for as well as the passwords: neither may reach the log.
    expectNoLogLineContains({"s3cret-Pw", "n3w-Pw", "other-Pw", "userPass", "second"});
}

TEST_F(ServicesTest, KeychainReportsMissingItemsAndBadKeys) {
    auto& keychain = Keychain::shared();
    foundation::OptionalError error;
    // With no file at all the answer is "item not found", not "store unreadable". A caller can so
    // tell a fresh start from a damaged store.
    EXPECT_EQ(keychain.password("vellora", "userPass", &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, Keychain::kErrorDomain);
    EXPECT_EQ(error->code, Keychain::kItemNotFound);
    EXPECT_FALSE(fs::exists(keychain.file())) << "a read creates no file";

    // Deleting what is not there is an error as well, with the same code as a failed read.
    const auto deleted = keychain.deletePassword("vellora", "userPass");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->code, Keychain::kItemNotFound);

    // An empty service name is refused before anything is written, so the store still has no file
    // afterwards.
    const auto bad = keychain.setPassword("pw", "", "userPass");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->code, Keychain::kInvalidArgument);
    EXPECT_FALSE(fs::exists(keychain.file()));
}

TEST_F(ServicesTest, KeychainWithADamagedFileFailsClearlyAndLosesNothing) {
    // An unrelated setting is saved to disk first. It is read back at the end to show that setting
    // a damaged store aside does not disturb the user defaults.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString("userEmail", "a@b.cn");
    ASSERT_TRUE(defaults.synchronize());

    const fs::path file = Keychain::shared().file();
    const std::string damaged = "{\"items\": [{\"service\": \"vellora\", \"acc";
    // Three kinds of damage: JSON cut off in the middle, valid JSON whose top level is a list, and
    // the right outline with an item whose service is a number. The last two parse without error,
    // so the store has to check the shape as well as the syntax.
    for (const std::string& bytes : {damaged, std::string("[1, 2]"), std::string("{\"items\": [{\"service\": 1}]}")}) {
        SCOPED_TRACE(bytes);
        // The shared store is not reset here. From the second pass on it has just stored and read
        // a password from a good file, so it must notice that the file has changed and not answer
        // from memory.
        writeFile(file, bytes);
        ::chmod(file.c_str(), 0600);

        foundation::OptionalError error;
        EXPECT_EQ(Keychain::shared().password("vellora", "userPass", &error), std::nullopt);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, Keychain::kStoreUnreadable) << "not mistaken for a missing item";
        // A delete must not treat the damaged file as empty. If it did, it could report a missing
        // item or write a new store over bytes that might still be rescued.
        const auto deleted = Keychain::shared().deletePassword("vellora", "userPass");
        ASSERT_TRUE(deleted);
        EXPECT_EQ(deleted->code, Keychain::kStoreUnreadable);
        EXPECT_EQ(readAll(file), bytes) << "a failed delete leaves the file alone";

        // A new password starts a new store; the damaged one is kept aside, private.
        ASSERT_FALSE(Keychain::shared().setPassword("pw123456", "vellora", "userPass"));
        EXPECT_EQ(Keychain::shared().password("vellora", "userPass"), "pw123456");
        // The name is the same in all three passes, so from the second pass on a set-aside file
        // already exists. The newest damaged bytes must take its place.
        const fs::path aside = file.string() + ".corrupt";
        EXPECT_EQ(readAll(aside), bytes);
        EXPECT_EQ(modeOf(aside), 0600u);
        EXPECT_EQ(modeOf(file), 0600u);
    }

    // Drops the loaded defaults, so the check below reads the value from disk.
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("userEmail"), "a@b.cn");
    expectNoLogLineContains({"pw123456", "userPass"});
}

TEST_F(ServicesTest, KeychainWithNoFileInItsPlaceFailsClearlyAndSetsItAsideForANewStore) {
    const fs::path file = Keychain::shared().file();
    struct Case {
        const char* name;
        fs::path fifoAt;  // empty: a folder
        bool linked;      // the store's place is a link to the FIFO
    };
    // The last case puts the FIFO elsewhere in the home folder and a link to it in the store's
    // place. A check that does not follow links sees a link there and not a FIFO.
    const Case cases[] = {
        {"a folder", {}, false},
        {"a FIFO", file, false},
        {"a link to a FIFO", home() / "pipe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the branch so that the FIFO is watched until the end of the pass. It
        // stays null for the folder case, which the check near the end relies on.
        std::unique_ptr<testsupport::WatchedFifo> fifo;
        if (c.fifoAt.empty()) {
            fs::create_directory(file);
        } else {
            fifo = std::make_unique<testsupport::WatchedFifo>(c.fifoAt);
            if (c.linked) fs::create_symlink(c.fifoAt, file);
        }
        // symlink_status does not follow links, so the third case records "symlink". Comparing
        // with the set-aside entry then shows that the link itself was moved, not its target.
        const auto type = fs::symlink_status(file).type();

        foundation::OptionalError error;
        EXPECT_EQ(Keychain::shared().password("vellora", "userPass", &error), std::nullopt);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, Keychain::kStoreUnreadable);
        // Storing works although the place is taken: the folder, FIFO or link is moved aside and a
        // regular file is made. The mode check below follows links, so it would report the FIFO's
        // mode if the link were still there.
        ASSERT_FALSE(Keychain::shared().setPassword("pw123456", "vellora", "userPass"));
        EXPECT_EQ(Keychain::shared().password("vellora", "userPass"), "pw123456");
        EXPECT_EQ(fs::symlink_status(file.string() + ".corrupt").type(), type) << "kept aside as it was";
        EXPECT_EQ(modeOf(file), 0600u);
        // Opening a FIFO for reading normally blocks until a writer appears, so a store that
        // simply opened its path could hang the program.
        if (fifo) {
            EXPECT_FALSE(fifo->readerWaited()) << "opened and waited on";
        }

        // The next pass needs the store's place and the ".corrupt" name free. Removing a link
        // leaves its target, so the pipe is removed separately; fs::remove just returns false in
        // the passes that made none.
        fs::remove_all(file.string() + ".corrupt");
        fs::remove(file);
        fs::remove(home() / "pipe");
    }
}

// --- Settings ---

TEST_F(ServicesTest, SettingsComeFromPlaceholdersThenTheSandboxFileThenTheEnvironment) {
    // With no file and no variables set, the settings equal a default-constructed Settings. This
    // holds only if the environment running the tests sets none of the variables that Settings
    // reads.
    EXPECT_EQ(Settings::current(), Settings{});
    EXPECT_EQ(Settings::current().weChatAppId.size(), 18u);

    // One key is found in the file alone, one in both the file and the environment, and one has a
    // number where a text belongs. Together they show the order of precedence and what happens to
    // a value of the wrong type.
    writeFile(foundation::Sandbox::library() / "services.json",
              R"({"qqAppId": "1234567890", "weChatAppId": "wx1111222233334444", "adAppKey": 7})");
    setenv("VELLORA_WECHAT_APP_ID", "wx9999888877776666", 1);
    // current() was already called above and keeps what it loaded, so without this reset the new
    // file and variable would not be seen.
    Settings::reset();
    const Settings& s = Settings::current();
    // Must come after current() has loaded. Were the variable left set, the load() checks further
    // down would pick it up and no longer equal the defaults.
    unsetenv("VELLORA_WECHAT_APP_ID");
    EXPECT_EQ(s.qqAppId, "1234567890");
    EXPECT_EQ(s.weChatAppId, "wx9999888877776666");
    EXPECT_EQ(s.adAppKey, Settings{}.adAppKey) << "a value that is not a text is skipped";

    writeFile(foundation::Sandbox::library() / "services.json", "{not json");
    // load() reads afresh, without a reset. A file that does not parse counts as no file: the
    // result is the plain defaults.
    EXPECT_EQ(Settings::load(), Settings{});

    // A FIFO in the file's place is skipped, never waited on.
    fs::remove(foundation::Sandbox::library() / "services.json");
    const testsupport::WatchedFifo fifo(foundation::Sandbox::library() / "services.json");
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(Settings::load(), Settings{});
    EXPECT_FALSE(fifo.readerWaited());
}

TEST_F(ServicesTest, PageAndLinkSettingsComeFromTheFileAndTheEnvironment) {
    // Ties each file key to its variable and its member, so one loop covers them. A new setting of
    // this kind needs just one more row.
    const struct {
        const char* name;
        const char* env;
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
    // Each field gets a value made from its own name, so two settings swapped by mistake would
    // fail the test instead of looking alike.
    for (const auto& f : fields) file[f.name] = std::string("file-") + f.name;
    writeFile(foundation::Sandbox::library() / "services.json", file.dump());
    for (const auto& f : fields) {
        const std::string fromEnv = std::string("env-") + f.name;
        // One variable is set at a time and removed before the checks. The first load shows that
        // it wins over the file, and the load after the removal shows that the file's value
        // returns.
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
    // The id is percent-encoded, so its "&", "=" and "#" cannot add a parameter or start a
    // fragment. A blank becomes %20, not "+".
    EXPECT_EQ(s.mainAppDeepLink("1&x=2 #"), "vlrmain://course?unitId=1%26x%3D2%20%23");
    // Text outside ASCII is encoded byte by byte from its UTF-8 form: the first character is the
    // three bytes E5 8D 95.
    EXPECT_EQ(s.mainAppDeepLink("单元"), "vlrmain://course?unitId=%E5%8D%95%E5%85%83");
    // withId replaces "{id}" where it stands. A text without that mark comes back unchanged, and
    // the id is then dropped silently.
    EXPECT_EQ(Settings::withId("appstore://app/id{id}/reviews", "123"), "appstore://app/id123/reviews");
    EXPECT_EQ(Settings::withId("no-placeholder", "123"), "no-placeholder");

    // The base address is shared by the whole process. It is saved here and put back at the end,
    // so that later tests do not talk to the addresses used below.
    const std::string service = net::ServiceConfig::baseAddress();
    net::ServiceConfig::setBaseAddress("http://10.1.2.3:8080/api/v1");
    // With no embed host set, the service address is used without its path but with scheme, host
    // and port: "/api/v1" is cut off and ":8080" stays.
    EXPECT_EQ(s.embedPageHost(), "http://10.1.2.3:8080");
    net::ServiceConfig::setBaseAddress("http://10.1.2.3");
    EXPECT_EQ(s.embedPageHost(), "http://10.1.2.3");
    // Once set, the embed host wins, although the service address is still the one set above.
    s.embedHost = "http://embed.example";
    EXPECT_EQ(s.embedPageHost(), "http://embed.example");
    net::ServiceConfig::setBaseAddress(service);
}

// --- Analytics ---

TEST_F(ServicesTest, UpdateCheckAnswersLaterOnTheRunLoop) {
    auto& analytics = PrimaryAnalytics::shared();
    std::vector<Json> answers;
    // The callback holds a reference to the local list, so the run loop has to deliver the answers
    // before the test returns.
    analytics.checkUpdate([&](const Json& answer) { answers.push_back(answer); });
    analytics.setUpdateAnswer(Json{{"update", true}, {"update_log", "修复问题"}});
    analytics.checkUpdate([&](const Json& answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty()) << "never during the call";

    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    // The first check still gets the default answer, although the new one was set before the run
    // loop ran. The answer is fixed when the check is made, not when it is delivered.
    EXPECT_EQ(answers[0], (Json{{"update", false}, {"update_log", ""}}));
    EXPECT_EQ(answers[1], (Json{{"update", true}, {"update_log", "修复问题"}}));
    EXPECT_EQ(analytics.calls(AnalyticsCall::Kind::UpdateCheck).size(), 2u);
}

TEST_F(ServicesTest, BothAnalyticsServicesRecordStartsPagesAndEvents) {
    auto& first = PrimaryAnalytics::shared();
    auto& second = SecondaryAnalytics::shared();
    first.startWithAppkey("0123456789abcdef01234567", 6, "");
    first.setAppVersion("1.5.0");
    second.startWithAppId("0123456789ABCDEF0123456789ABCDEF", "AppStore");
    second.setLogEnabled(false);
    EXPECT_TRUE(first.isStarted());
    EXPECT_TRUE(second.isStarted());
    EXPECT_FALSE(second.isLogEnabled());
    EXPECT_EQ(first.calls(AnalyticsCall::Kind::Start)[0].reportPolicy, 6);
    EXPECT_EQ(second.calls(AnalyticsCall::Kind::Start)[0].channel, "AppStore");

    // Both services are driven through their common base, so page views have to be recorded alike
    // whichever service is behind the pointer.
    for (AnalyticsService* service :
         {static_cast<AnalyticsService*>(&first), static_cast<AnalyticsService*>(&second)}) {
        service->beginLogPageView("LoginViewController");
        service->endLogPageView("LoginViewController");
    }
    first.event("UserLogin");
    first.event("PlayVideo", {{"VideoId", "42"}, {"VideoTitle", "化学变化"}});
    // The second argument is the label, which the first service's event call does not take here.
    // It is empty for this event and filled for the next one.
    second.trackEvent("PlayVideo", "", {{"VideoId", "42"}, {"VideoTitle", "化学变化"}});
    second.trackEvent("Share", "视频信息", {{"VideoID", "42"}});

    const std::vector<AnalyticsCall> pages = {makeAnalyticsCall(AnalyticsCall::Kind::PageBegin, "LoginViewController"),
                                              makeAnalyticsCall(AnalyticsCall::Kind::PageEnd, "LoginViewController")};
    for (const auto* service : {static_cast<AnalyticsService*>(&first), static_cast<AnalyticsService*>(&second)}) {
        std::vector<AnalyticsCall> seen;
        for (const auto& call : service->calls()) {
            // The records also hold starts and events, so page views are picked out before
            // comparing. Their order is kept, which shows that the begin comes before the end.
            if (call.kind == AnalyticsCall::Kind::PageBegin || call.kind == AnalyticsCall::Kind::PageEnd) {
                seen.push_back(call);
            }
        }
        EXPECT_EQ(seen, pages);
    }
    EXPECT_EQ(first.events(),
              (std::vector<AnalyticsCall>{makeAnalyticsCall(AnalyticsCall::Kind::Event, "UserLogin"),
                                          makeAnalyticsCall(AnalyticsCall::Kind::Event, "PlayVideo", "",
                                                            {{"VideoId", "42"}, {"VideoTitle", "化学变化"}})}));
    ASSERT_EQ(second.events().size(), 2u);
    EXPECT_EQ(second.events()[1].label, "视频信息");
    EXPECT_EQ(second.events()[1].attributes, (AnalyticsAttributes{{"VideoID", "42"}}));

    // Shows that events do reach the log. Without this, the search for the app keys below would
    // also pass on an empty log.
    bool logged = false;
    for (const auto& line : logLines()) logged = logged || line.find("PlayVideo") != std::string::npos;
    EXPECT_TRUE(logged);
    expectNoLogLineContains({"0123456789abcdef01234567", "0123456789ABCDEF0123456789ABCDEF"});
}

TEST_F(ServicesTest, RecordersKeepAWindowOfTheRecentCallsOnALongRun) {
    // Gives four recorders with different interfaces one shape: make a call with this name, then
    // list the names still kept. The loop below then needs to know nothing about any of them.
    struct Recorder {
        const char* name;
        std::function<void(const std::string&)> call;
        std::function<std::vector<std::string>()> recorded;  // names, oldest first
    };
    const auto names = [](const auto& records, auto nameOf) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(nameOf(r));
        return out;
    };
    const auto analyticsName = [](const AnalyticsCall& c) { return c.name; };
    const std::vector<Recorder> recorders = {
        {"first analytics", [](const std::string& n) { PrimaryAnalytics::shared().event(n); },
         [&] { return names(PrimaryAnalytics::shared().calls(), analyticsName); }},
        {"second analytics", [](const std::string& n) { SecondaryAnalytics::shared().trackEvent(n, "", {}); },
         [&] { return names(SecondaryAnalytics::shared().calls(), analyticsName); }},
        {"pasteboard", [](const std::string& n) { Pasteboard::shared().setString(n); },
         [&] { return Pasteboard::shared().writes(); }},
        {"url opener", [](const std::string& n) { URLOpener::shared().openURL("https://example.com/" + n); },
         [&] { return names(URLOpener::shared().openedURLs(), [](const OpenedURL& o) { return o.url.substr(20); }); }},
    };
    const std::size_t total = 5 * kRecordWindow + 7;
    for (const auto& r : recorders) {
        SCOPED_TRACE(r.name);
        for (std::size_t i = 0; i < total; ++i) r.call(std::to_string(i));
        const auto kept = r.recorded();
        // The kept count may lie anywhere from one window to just under two, so a recorder is free
        // to drop old calls in blocks instead of one at a time. Code that reads these records must
        // not count on an exact length.
        EXPECT_GE(kept.size(), kRecordWindow);
        EXPECT_LT(kept.size(), 2 * kRecordWindow);
        // The latest calls, in order, none missing.
        for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k], std::to_string(total - kept.size() + k)) << k;
    }
}

// --- URL opener ---

TEST_F(ServicesTest, URLOpenerAnswersByInstalledScheme) {
    auto& opener = URLOpener::shared();
    const std::string card = "mqqapi://card/show_pslcard?src_type=internal&uin=123&key=abc&card_type=group";
    const struct {
        std::string url;
        bool before;
        bool after;  // once "mqqapi" and "vlrmain" are installed
    } cases[] = {
        {"http://www.example.cn/a", true, true},
        {"HTTPS://www.example.cn", true, true},
        {card, false, true},
        {"VlrMain://unit?unitId=7", false, true},
        {"vlrmain://", false, true},
        {"://", false, false},
        {"", false, false},
        {"mqqapi://card?uin=1 2", false, false},  // a blank is not allowed in a URL
        {"mqqapi://card?name=群", false, false},  // nor is an unescaped non-ASCII character
        {"1mqqapi://card", false, false},
    };
    // The whole table runs before any scheme is installed: http and https open from the start,
    // while the card and main app addresses do not.
    for (const auto& c : cases) EXPECT_EQ(opener.canOpenURL(c.url), c.before) << c.url;
    opener.addInstalledScheme("mqqapi");
    // Installed in capitals, while the table has "vlrmain" and "VlrMain": schemes match whatever
    // the case on either side.
    opener.addInstalledScheme("VLRMAIN");
    for (const auto& c : cases) EXPECT_EQ(opener.canOpenURL(c.url), c.after) << c.url;

    // A refused address is recorded too, marked false, so openedURLs lists attempts and not
    // successes.
    EXPECT_TRUE(opener.openURL(card));
    EXPECT_FALSE(opener.openURL("itms-apps://itunes.example/app/id1"));
    EXPECT_EQ(opener.openedURLs(),
              (std::vector<OpenedURL>{{card, true}, {"itms-apps://itunes.example/app/id1", false}}));
}

// --- Share services ---

class RecordingShareDelegate : public ShareURLDelegate {
public:
    // Keeps copies in order of arrival, so one delegate can serve several services and the order
    // between them can still be checked.
    void onResponse(const ShareResponse& response) override { responses.push_back(response); }
    std::vector<ShareResponse> responses;
};

TEST_F(ServicesTest, ShareServicesReportInstalledClientsAndRecordMessages) {
    auto& wechat = WeChatApi::shared();
    auto& qq = QQApi::shared();
    auto& weibo = WeiboApi::shared();
    EXPECT_FALSE(wechat.isWXAppInstalled());
    EXPECT_FALSE(qq.isQQInstalled());
    EXPECT_FALSE(weibo.isWeiboAppInstalled());

    const QQNewsMessage news{"http://s.example.cn/v/1", "标题", "描述", "jpeg"};
    // Neither a registration nor a client exists yet, and the missing registration is reported. It
    // is checked before the client.
    EXPECT_EQ(qq.sendReq(news), QQApi::kAppNotRegistered);
    // For this service, creating the authorization is what registers the app id. The next send
    // gets past that check and fails on the missing client.
    auto auth = qq.createAuthorization("1234567890", {});
    EXPECT_EQ(auth->appId(), "1234567890");
    EXPECT_EQ(qq.sendReq(news), QQApi::kClientNotInstalled);
    qq.setInstalled(true);
    EXPECT_EQ(qq.sendReq(news), QQApi::kSuccess);
    // Forces the result of later sends, so a failure can be tested although the client is
    // installed.
    qq.setSendResult(QQApi::kMessageContentNull);
    EXPECT_EQ(qq.sendReq(news), QQApi::kMessageContentNull);
    // Refused sends are recorded with their result: not registered, no client, success and the
    // forced failure make four.
    ASSERT_EQ(qq.sentMessages().size(), 4u);
    EXPECT_EQ(qq.sentMessages()[3], (SentQQMessage{news, QQApi::kMessageContentNull}));

    EXPECT_TRUE(wechat.registerApp("wx0123456789abcdef"));
    WeChatWebPageMessage page{"标题", "描述", ShareImage{320, 240, 1, "png", ""}, "http://s.example.cn/v/1",
                              WeChatWebPageMessage::kSceneTimeline};
    EXPECT_FALSE(wechat.sendReq(page)) << "no client to take it";
    wechat.setInstalled(true);
    EXPECT_TRUE(wechat.sendReq(page));
    // The page appears twice because the send refused for want of a client was recorded as well.
    // The record alone does not say which of the two was taken.
    EXPECT_EQ(wechat.sentMessages(), (std::vector<WeChatWebPageMessage>{page, page}));

    weibo.enableDebugMode(true);
    EXPECT_TRUE(weibo.registerApp("2345678901"));
    weibo.setInstalled(true);
    const WeiboMessage post{"推荐大家观看【标题】", {"777737373", "标题", "描述", "jpeg", "http://s.example.cn/v/1"}};
    EXPECT_TRUE(weibo.sendRequest(post));
    EXPECT_TRUE(weibo.isDebugMode());
    EXPECT_EQ(weibo.sentMessages(), std::vector<WeiboMessage>{post});
}

// What a person would see happen: the lines the outward services announce.
class AnnouncedLines {
public:
    AnnouncedLines()
        : token_(foundation::NotificationCenter::defaultCenter().addObserver(
              OutwardActionNotification, [this](const foundation::Notification& n) {
                  // Relies on the notification carrying user info with a text under "line"; the
                  // pointer is not checked first.
                  lines.push_back((*n.userInfo)["line"].get<std::string>());
              })) {}
    std::vector<std::string> lines;

private:
    // Declared after the list, so the list exists before the observer can be called and outlives
    // the token. The observer holds this object's address, so the object must stay where it was
    // made.
    foundation::ObserverToken token_;
};

TEST_F(ServicesTest, AnInstalledAppAnswersThroughItsServiceAndItsSchemes) {
    // Taken from the current settings, so the address uses the same scheme that installing the
    // main app makes available.
    const std::string deepLink = Settings::current().mainAppDeepLink("7");
    const struct {
        const char* name;
        OtherApp app;
        std::string address;  // opens once the app is installed
        // The share service's own view of the installation. The main app has no such service here,
        // so its row just answers true.
        std::function<bool()> serviceAnswer;
    } cases[] = {
        {"qq", OtherApp::QQ, "mqqapi://card/show_pslcard?uin=1", [] { return QQApi::shared().isQQInstalled(); }},
        {"wechat", OtherApp::WeChat, "weixin://", [] { return WeChatApi::shared().isWXAppInstalled(); }},
        {"weibo", OtherApp::Weibo, "sinaweibo://", [] { return WeiboApi::shared().isWeiboAppInstalled(); }},
        {"app", OtherApp::MainApp, deepLink, [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(otherAppNamed(c.name), c.app);
        EXPECT_STREQ(otherAppName(c.app), c.name);
        // Apps installed in earlier passes stay installed, so this also shows that installing one
        // does not make the next one appear.
        EXPECT_FALSE(isAppInstalled(c.app));
        EXPECT_FALSE(URLOpener::shared().canOpenURL(c.address));
        setAppInstalled(c.app, true);
        EXPECT_TRUE(isAppInstalled(c.app));
        EXPECT_TRUE(c.serviceAnswer());
        EXPECT_TRUE(URLOpener::shared().canOpenURL(c.address));
    }
    // Removing one leaves the others.
    setAppInstalled(OtherApp::QQ, false);
    EXPECT_FALSE(QQApi::shared().isQQInstalled());
    EXPECT_FALSE(URLOpener::shared().canOpenURL(cases[0].address));
    EXPECT_TRUE(isAppInstalled(OtherApp::WeChat));
    EXPECT_TRUE(isAppInstalled(OtherApp::MainApp));
    // Names are matched with their case: "qq" is known and "QQ" is not. An unknown name gives an
    // empty result.
    EXPECT_FALSE(otherAppNamed("QQ"));
    EXPECT_FALSE(otherAppNamed("safari"));

    // A reset of the services uninstalls them all.
    resetAll();
    for (const OtherApp app : allOtherApps()) EXPECT_FALSE(isAppInstalled(app)) << otherAppName(app);
}

TEST_F(ServicesTest, SharesHandedToAnInstalledClientAndOpenedAddressesAreAnnounced) {
    // Made before the services are used, so it is already listening when the first send is tried.
    AnnouncedLines seen;
    auto& qq = QQApi::shared();
    auto& wechat = WeChatApi::shared();
    auto& weibo = WeiboApi::shared();
    auto auth = qq.createAuthorization("1234567890", {});
    wechat.registerApp("wx0123456789abcdef");
    weibo.registerApp("2345678901");
    // The quotes in the title show that the announced line escapes them. The thumbnail is 1234
    // filler bytes, as the line reports just its size.
    const QQNewsMessage news{"http://s.example.cn/v/1", "标题 \"一\"", "描述", std::string(1234, 'j')};
    WeChatWebPageMessage page{"标题", "描述", ShareImage{320, 240, 1, std::string(99, 'p'), ""},
                              "http://s.example.cn/v/2", WeChatWebPageMessage::kSceneSession};
    const WeiboMessage post{"推荐大家观看【标题】", {"777737373", "标题", "描述", "", "http://s.example.cn/v/3"}};

    // Not installed: nothing handed on, nothing announced.
    qq.sendReq(news);
    wechat.sendReq(page);
    weibo.sendRequest(post);
    // The apps are registered by now, so the missing clients are what keeps these three sends from
    // being announced.
    EXPECT_TRUE(seen.lines.empty());

    for (const OtherApp app : {OtherApp::QQ, OtherApp::WeChat, OtherApp::Weibo}) setAppInstalled(app, true);
    EXPECT_EQ(qq.sendReq(news), QQApi::kSuccess);
    wechat.sendReq(page);
    // The same page is sent again to the other scene, now without thumbnail and address, to cover
    // the wording for missing parts: "no address no thumbnail".
    page.scene = WeChatWebPageMessage::kSceneTimeline;
    page.thumb.reset();
    page.webpageUrl.clear();
    wechat.sendReq(page);
    weibo.sendRequest(post);
    qq.setSendResult(QQApi::kSendFailed);
    qq.sendReq(news);  // refused by the kit: not announced
    EXPECT_EQ(seen.lines, (std::vector<std::string>{
                              R"(share: qq "标题 \"一\"" "描述" http://s.example.cn/v/1 thumbnail 1234 bytes)",
                              R"(share: wechat-session "标题" "描述" http://s.example.cn/v/2 thumbnail 99 bytes)",
                              R"(share: wechat-timeline "标题" "描述" no address no thumbnail)",
                              R"(share: weibo "标题" "描述" http://s.example.cn/v/3 no thumbnail)",
                          }));

    // The store comes with the system; what cannot be opened is not announced.
    seen.lines.clear();
    const auto& settings = Settings::current();
    const std::string store = Settings::withId(settings.appStorePage, settings.appStoreId);
    auto& opener = URLOpener::shared();
    // No scheme was installed for the store, yet its address opens.
    EXPECT_TRUE(opener.openURL(store));
    EXPECT_TRUE(opener.openURL(settings.siteAddress));
    EXPECT_FALSE(opener.openURL("mqqapi://card?uin=1 2"));  // unparsable, though QQ is installed
    EXPECT_FALSE(opener.openURL("vlrmath://"));
    EXPECT_FALSE(opener.openURL(""));
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"opened: " + store, "opened: " + settings.siteAddress}));
}

TEST_F(ServicesTest, ShareServicesTakeOnlyTheirOwnReturningURLs) {
    auto& wechat = WeChatApi::shared();
    auto& qq = QQApi::shared();
    auto& weibo = WeiboApi::shared();
    const std::string wechatURL = "wx0123456789abcdef://platformId=wechat?errorCode=-2";
    const std::string qqURL = "qq1234567890://response_from_qq?source=qq&errorCode=0";
    const std::string weiboURL = "weibo2345678901://response?id=1";

    RecordingShareDelegate delegate;
    // A well-formed returning address is refused until its app id is registered. The refusal is
    // recorded too, which matters for the count at the end.
    EXPECT_FALSE(wechat.handleOpenURL(wechatURL, &delegate)) << "nothing is registered yet";

    wechat.registerApp("wx0123456789abcdef");
    auto auth = qq.createAuthorization("1234567890", {});
    weibo.registerApp("2345678901");
    // At most one service may take an address. In the last row the id appears in the query and not
    // as the scheme, so no service takes it.
    const struct {
        std::string url;
        bool wechat, qq, weibo;
    } cases[] = {
        {wechatURL, true, false, false},
        {qqURL, false, true, false},
        {weiboURL, false, false, true},
        {"QQ1234567890://response", false, true, false},
        {"http://www.example.cn/?wx0123456789abcdef", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wechat.handleOpenURL(c.url, &delegate), c.wechat) << c.url;
        EXPECT_EQ(qq.handleOpenURL(c.url, &delegate), c.qq) << c.url;
        // A null delegate changes nothing in the answer: the address is still taken, and there is
        // just nobody to tell.
        EXPECT_EQ(weibo.handleOpenURL(c.url, nullptr), c.weibo) << c.url;
    }
    // The number comes from "errorCode" in the address, -2 for the first. The last address has
    // none and is reported as 0. Its capital "QQ" also shows that the scheme is matched without
    // regard to case.
    EXPECT_EQ(delegate.responses,
              (std::vector<ShareResponse>{{wechatURL, -2}, {qqURL, 0}, {"QQ1234567890://response", 0}}));
    // Entry 0 is the first row's address, which this service refused, so its own address comes at
    // index 1.
    EXPECT_EQ(qq.handledURLs()[1], (HandledURL{qqURL, true}));
    // Six: the try before registration plus the five rows, whether taken or not.
    EXPECT_EQ(wechat.handledURLs().size(), 6u);
}

// --- Advertising ---

class RecordingAdDelegate : public InterstitialAdDelegate {
public:
    // Turns the callbacks into short texts in one list, so a test can compare both what was
    // reported and in which order.
    void interstitialSuccessToLoadAd(InterstitialAd& ad) override { events.push_back("loaded " + ad.placementId()); }
    void interstitialFailToLoadAd(InterstitialAd&, const foundation::Error& error) override {
        events.push_back("failed " + error.message);
    }
    void interstitialDidDismissScreen(InterstitialAd&) override { events.push_back("dismissed"); }
    std::vector<std::string> events;
};

TEST_F(ServicesTest, InterstitialLoadsThenPresentsAndIsDismissed) {
    auto delegate = std::make_shared<RecordingAdDelegate>();
    auto ad = InterstitialAd::create("1234567890", "1234567890123456");
    ad->setDelegate(delegate);
    ad->setLocationEnabled(true);

    ad->presentFromRootViewController({});
    EXPECT_EQ(ad->state(), InterstitialAd::State::Created) << "not ready: nothing shown";
    EXPECT_FALSE(ad->completeLoad()) << "no load pending";

    ad->loadAd();
    EXPECT_FALSE(ad->isReady());
    // Ends the pending load as the network would. The ad becomes ready here and not in loadAd, and
    // without a load pending the call returns false, as shown above.
    ASSERT_TRUE(ad->completeLoad());
    EXPECT_TRUE(ad->isReady());
    ad->presentFromRootViewController({});
    EXPECT_EQ(ad->state(), InterstitialAd::State::Presented);
    // Showing the ad uses it up: it is no longer ready once presented.
    EXPECT_FALSE(ad->isReady());
    ASSERT_TRUE(ad->closeByUser());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"loaded 1234567890123456", "dismissed"}));

    using K = AdCall::Kind;
    // The refused presentation leaves its own entry, PresentIgnored. The completeLoad with nothing
    // pending, the delegate and the location switch leave none.
    EXPECT_EQ(
        AdService::shared().calls(),
        (std::vector<AdCall>{
            {K::Create, 0}, {K::PresentIgnored, 0}, {K::Load, 0}, {K::Loaded, 0}, {K::Present, 0}, {K::Dismissed, 0}}));

    // A second interstitial fails; a cleared delegate hears nothing more.
    auto next = InterstitialAd::create("1234567890", "1234567890123456");
    next->setDelegate(delegate);
    next->loadAd();
    ASSERT_TRUE(next->failLoad({"Ad", 5004, "no fill"}));
    // A failed load does not end the ad's life: the same object can load again.
    next->loadAd();
    // Cleared while the load is pending. The load still completes, but the event count stays at
    // three: loaded, dismissed and failed.
    next->setDelegate({});
    ASSERT_TRUE(next->completeLoad());
    EXPECT_EQ(delegate->events.back(), "failed no fill");
    EXPECT_EQ(delegate->events.size(), 3u);
    EXPECT_EQ(AdService::shared().interstitials().size(), 2u);
    // Counts the loads that were started, so the failed one is included.
    EXPECT_EQ(next->loadCount(), 2);
}

// --- Store sheet ---

class RecordingStoreDelegate : public StoreSheetDelegate {
public:
    // Closes the sheet from inside its own callback, so tapDone has to cope with the sheet being
    // dismissed before the callback returns.
    void productViewControllerDidFinish(StoreSheet& sheet) override {
        ++finished;
        sheet.dismiss(true);
    }
    int finished = 0;
};

TEST_F(ServicesTest, StoreSheetStaysOpenAfterAFailedLoadUntilTheUserClosesIt) {
    auto delegate = std::make_shared<RecordingStoreDelegate>();
    auto sheet = StoreSheet::create();
    sheet->setDelegate(delegate);
    sheet->presentFromViewController({}, true);
    // Filled through a reference by the load's callback, so it must outlive the load.
    std::vector<std::pair<bool, foundation::OptionalError>> results;
    sheet->loadProductWithIdentifier(
        "987654321", [&](bool loaded, const foundation::OptionalError& error) { results.emplace_back(loaded, error); });
    EXPECT_EQ(sheet->loadState(), StoreSheet::LoadState::Loading);
    ASSERT_TRUE(sheet->failLoad({"Store", 0, "not found"}));
    // The failure ended the load, so there is nothing left to complete. The single result checked
    // next shows that the callback was not run a second time.
    EXPECT_FALSE(sheet->completeLoad());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    EXPECT_EQ(results[0].second->message, "not found");
    EXPECT_TRUE(sheet->isPresented());

    ASSERT_TRUE(sheet->tapDone());
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(sheet->isPresented());
    // A closed sheet has no button to tap, so a second tap is refused.
    EXPECT_FALSE(sheet->tapDone());
    // The service still hands out the sheet after it was closed, so lastSheet says nothing about
    // whether a sheet is showing.
    EXPECT_EQ(StoreService::shared().lastSheet(), sheet);
    EXPECT_EQ(StoreService::shared().calls()[1], (StoreCall{StoreCall::Kind::Load, 0, "987654321"}));
}

// --- Photo album and pasteboard ---

TEST_F(ServicesTest, PhotoAlbumReportsEachSaveOnTheRunLoop) {
    auto& album = PhotoAlbum::shared();
    // A real 4 by 3 picture, because the album checks that the bytes are an image. Plain text such
    // as "png-bytes" is refused below.
    const std::string png = ui::Image::imageWithBitmap(ui::Bitmap(4, 3, {10, 20, 30, 255}))->pngData();
    std::vector<foundation::OptionalError> results;
    auto collect = [&](const foundation::OptionalError& error) { results.push_back(error); };
    album.saveImage(png, collect);
    album.saveImage("", collect);
    album.saveImage("png-bytes", collect);
    album.setFailure(foundation::Error{PhotoAlbum::kErrorDomain, PhotoAlbum::kRefused, "access denied"});
    album.saveImage(png, collect);
    EXPECT_TRUE(results.empty());

    // Delivers the four results in the order of the saves. The first one succeeds although the
    // failure was set before the loop ran, so the outcome is settled when saveImage is called.
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[0]);
    ASSERT_TRUE(results[1] && results[2] && results[3]);
    // Empty data and data that is no picture give the same code, while a refused save has its own.
    EXPECT_EQ(results[1]->code, PhotoAlbum::kNoImage);
    EXPECT_EQ(results[2]->code, PhotoAlbum::kNoImage) << "bytes that are no picture";
    EXPECT_EQ(results[3]->code, PhotoAlbum::kRefused);
    const auto& saved = album.savedImages();
    // Failed saves are listed as well, so the list runs parallel to the results. Check the saved
    // flag before using an entry's file.
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_TRUE(saved[0].saved);
    EXPECT_EQ(saved[0].file.filename(), "IMG_0001.png");
    // The album's file and the folders made for it are the user's alone.
    EXPECT_EQ(fs::status(saved[0].file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Goes two levels up from the picture, as a folder made on the way could otherwise be left
    // open to other users.
    for (const auto& folder : {saved[0].file.parent_path(), saved[0].file.parent_path().parent_path()})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    for (std::size_t i = 1; i < saved.size(); ++i) EXPECT_FALSE(saved[i].saved) << i;

    Pasteboard::shared().setString("http://a.example.cn/1");
    Pasteboard::shared().setString("http://a.example.cn/1");
    EXPECT_EQ(Pasteboard::shared().string(), "http://a.example.cn/1");
    // Writing the same text twice counts as two writes: repeats are not merged.
    EXPECT_EQ(Pasteboard::shared().writes().size(), 2u);
    // Copied text may be private, so not even its host may appear in the log.
    expectNoLogLineContains({"a.example.cn"});
}

}  // namespace services_test
