// Start-up on the virtual clock through the fake service: defaults, the download folder, the
// loading screen's request at +1.0 s and hand-over at +3.0 s, the two-day rule at launch.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

#include "app/LoadingViewController.h"
#include "core/db/ZRDataBase.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/TabBar.h"
#include "shell/VelloraColor.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FolderSnapshot.h"

namespace apptest {
namespace app_launch_test {

namespace fs = std::filesystem;

// Runs start-up on a virtual clock and checks what it leaves behind in the defaults, the sandbox,
// the analytics and share services and the window. Preconditions such as stored records, replies,
// links and the age of the last reply are set up before launch, because start-up acts on them at
// once. The timed part then follows by advancing the loop: the launch request, and after it the
// change of root controller. Some tests launch over an existing home, to show what start-up
// repairs there.
class AppLaunchTest : public AppTest {};

TEST_F(AppLaunchTest, FreshLaunchRegistersDefaultsAndShowsTheLoadingScreen) {
    // Observers are added before the launch, since a notification posted during start-up would
    // otherwise go unrecorded.
    recordNotifications({RefreshRecommendViewKey, RefreshUserCenterKey});
    // Virtual time does not pass by itself, so the moment read here can be compared exactly with
    // the one that launch registers.
    const double launchTime = loop().now();
    launch();

    EXPECT_FALSE(defaults().boolForKey(HasNewVersionKey));
    EXPECT_TRUE(defaults().boolForKey(PlayWith3GKey));
    EXPECT_TRUE(defaults().boolForKey(IsFirstLaunchKey));
    EXPECT_TRUE(defaults().boolForKey(IsHideTipKey));
    EXPECT_TRUE(defaults().boolForKey(IsTipUpdateKey));
    // With the launch moment as the fallback, a new device has a last reply that is zero seconds
    // old, so the two-day rule finds nothing to sign out.
    EXPECT_EQ(defaults().doubleForKey(S_Request_Time), launchTime);
    // A registered default is only a fallback for a missing value. hasOwnValue tells it apart from
    // a value that was really stored.
    for (const char* key : {HasNewVersionKey, PlayWith3GKey, IsFirstLaunchKey, S_Request_Time})
        EXPECT_FALSE(defaults().hasOwnValue(key)) << key << " is only registered";

    const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(foundation::Sandbox::isExcludedFromBackup(folder));

    // Analytics and share services, in the start-up's terms.
    auto& primary = services::PrimaryAnalytics::shared();
    EXPECT_TRUE(primary.isStarted());
    ASSERT_FALSE(primary.calls(services::AnalyticsCall::Kind::Start).empty());
    EXPECT_EQ(primary.calls(services::AnalyticsCall::Kind::Start)[0].reportPolicy, 6);
    EXPECT_EQ(primary.calls(services::AnalyticsCall::Kind::AppVersion)[0].name, foundation::Bundle::shortVersion());
    EXPECT_EQ(primary.calls(services::AnalyticsCall::Kind::UpdateCheck).size(), 1u);
    auto& secondary = services::SecondaryAnalytics::shared();
    EXPECT_EQ(secondary.calls(services::AnalyticsCall::Kind::Start)[0].channel, "AppStore");
    EXPECT_FALSE(secondary.isLogEnabled());
    EXPECT_FALSE(services::WeChatApi::shared().registeredAppId().empty());
    EXPECT_FALSE(services::QQApi::shared().registeredAppId().empty());
    EXPECT_TRUE(services::WeiboApi::shared().isDebugMode());

    // Nobody is signed out on a device that never had a reply.
    EXPECT_TRUE(posted.empty());
    // The record is absent here, which differs from the empty object that a sign-out leaves.
    EXPECT_FALSE(defaults().objectForKey(UserDefaultLoginInfoKey));

    ASSERT_NE(dynamic_cast<LoadingViewController*>(root()), nullptr);
    EXPECT_TRUE(window()->isKeyWindow());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
}

TEST_F(AppLaunchTest, LaunchRequestAtOneSecondAndRootAtThreeSeconds) {
    service().setReply(kLaunchPath, {200, "text/html", dataReply({{"is_publish", true}})});
    launch();

    loop().advance(0.999);
    // Runs whatever is already due, so that the empty request list means the request was not made,
    // not that it was still queued.
    loop().runUntilIdle();
    EXPECT_TRUE(service().requestsTo(kLaunchPath).empty());
    loop().advance(0.001);
    waitForRequests(kLaunchPath, 1);

    const auto request = service().requestsTo(kLaunchPath).at(0);
    const Json body = Json::parse(request.body);
    EXPECT_FALSE(body.contains("guest_id")) << "no guest account, no guest_id";
    // The list of feedback ids is sent even when empty, whereas an unknown guest_id or
    // notification_id is left out of the body altogether.
    EXPECT_EQ(body.at("feedback_ids"), Json::array());
    EXPECT_EQ(body.at("user_id"), "");
    EXPECT_EQ(body.at("device_system"), "IOS");
    EXPECT_EQ(body.at("app_channel"), "virovu_darorazev_izorid");
    EXPECT_EQ(body.at("inter_version"), "1.5");
    EXPECT_EQ(body.at("network_Type"), "WIFI");
    EXPECT_EQ(body.at("app_version"), foundation::Bundle::shortVersion());
    EXPECT_FALSE(body.contains("notification_id"));

    // The steps add up from the launch: 0.999 + 0.001 + 1.999 = 2.999 s, one millisecond before
    // the hand-over.
    loop().advance(1.999);
    EXPECT_NE(dynamic_cast<LoadingViewController*>(root()), nullptr) << "still loading at +2.999 s";
    loop().advance(0.001);
    ASSERT_NE(rootScreen(), nullptr) << "the root screen at +3.0 s";
    ASSERT_NE(tabs(), nullptr);
    const auto& items = tabs()->tabBar().items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->title(), "推荐");
    EXPECT_EQ(items[1]->title(), "分类");
    EXPECT_EQ(items[2]->title(), "我的");
    EXPECT_EQ(tabs()->selectedIndex(), 0u);
    EXPECT_EQ(tabs()->tabBar().tintColor(), VelloraColor::themeYellowColor());
    EXPECT_EQ(service().requestsTo(kLaunchPath).size(), 1u) << "the launch request is sent once";
}

TEST_F(AppLaunchTest, TheAppsFilesAreReadableByTheUserAlone) {
    service().setReply(kLaunchPath, {200, "text/html", dataReply({{"is_publish", true}})});
    const fs::path db = foundation::Sandbox::documents() / ZRDataBase::kFileName;
    // Returns the nine permission bits only. A failed stat is reported with EXPECT, because ASSERT
    // cannot be used in a function that returns a value.
    const auto modeOf = [](const fs::path& item) {
        struct stat st {};
        EXPECT_EQ(::stat(item.c_str(), &st), 0) << item;
        return st.st_mode & 0777;
    };
    launchToRoot();
    // The defaults have to be written out first, as the mode of their file is checked next.
    ASSERT_TRUE(defaults().flush());
    const std::vector<fs::path> files = {db, foundation::Sandbox::library() / "device-identifier", defaults().file()};
    for (const auto& file : files) EXPECT_EQ(modeOf(file), 0600u) << file;

    // Loosened between two runs: tightened at the next start.
    fs::permissions(db,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // The folder is now 0755 and the database 0644, so others could read both.
    fs::permissions(foundation::Sandbox::documents(), fs::perms::owner_all | fs::perms::group_read |
                                                          fs::perms::group_exec | fs::perms::others_read |
                                                          fs::perms::others_exec);
    // The home is the same one, so the second launch finds the loosened folder and database of the
    // first.
    foundation::Sandbox::setHome(home());
    launch();
    loop().advance(1.0);
    // Two, because the service still counts the request of the first launch.
    waitForRequests(kLaunchPath, 2);
    EXPECT_EQ(modeOf(foundation::Sandbox::documents()), 0700u);
    EXPECT_EQ(modeOf(db), 0600u);
}

// A link in place of the download folder is replaced at launch by a folder of the app's own,
// excluded from backups; what it pointed to, outside the home, is left as it was.
TEST_F(AppLaunchTest, ALinkInPlaceOfTheDownloadFolderIsReplacedByAFolderAtLaunch) {
    const fs::path outside = home() / "outside";
    // Moves the app's home one level down, so that "outside" lies beside it and not within it.
    foundation::Sandbox::setHome(home() / "app");
    fs::create_directories(outside / "older");
    std::ofstream(outside / "v1.mov") << "not the app's";
    ::chmod(outside.c_str(), 0755);
    ::chmod((outside / "v1.mov").c_str(), 0644);
    // Taken after the modes are set and before the launch, so a change to the contents or the
    // modes made by start-up would show as a difference.
    const auto before = testsupport::folderSnapshot(outside);
    const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
    fs::create_directory_symlink(outside, folder);

    launch();
    // symlink_status does not follow links. A plain is_directory on the path would also accept a
    // link that is still there and leads to a folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(testsupport::modeOf(folder), 0700u);
    EXPECT_TRUE(foundation::Sandbox::isExcludedFromBackup(folder));
    EXPECT_EQ(testsupport::folderSnapshot(outside), before);
    char mark[4] = {0};
    // An attribute set through a link lands on its target. The negative result shows that the
    // backup mark was not put on the outside folder before the link was replaced.
    EXPECT_LT(::getxattr(outside.c_str(), "user.vellora.exclude-from-backup", mark, sizeof mark), 0);
}

}  // namespace app_launch_test
}  // namespace apptest

namespace apptest {
namespace app_launch_test {

// --- The two-day rule at launch ---

struct StaleCase {
    std::int64_t age;  // whole seconds since the last reply
    bool signsOut;
    // The clock is moved on by this much after the last reply's time has been stored.
    double fraction = 0;  // of the current second when the app launches
};

class TwoDayRuleAtLaunch : public AppTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(TwoDayRuleAtLaunch, SignsOutFromExactlyTwoDays) {
    const auto [age, signsOut, fraction] = GetParam();
    const Json user = {{"user_id", "U1"}, {"nickname", "Li"}};
    defaults().setObject(UserDefaultLoginInfoKey, user);
    defaults().setObject(DownloadQueue::kStorageKey, Json::array({Json{{"videoId", "v1"}}}));
    // Whole seconds are stored, so an age of 172800 puts the last reply exactly two days back.
    defaults().setInteger(S_Request_Time, static_cast<std::int64_t>(loop().now()) - age);
    recordNotifications({RefreshRecommendViewKey, RefreshUserCenterKey, AppWillEnterForegroundKey});
    // With N as the current second, the stored time is N - 172799. At N + 0.6 the time rounds to N
    // + 1, which makes the age 172800 and signs out; at N + 0.4 it rounds to N, and the user
    // stays.
    loop().advance(fraction);

    launch();

    if (signsOut) {
        EXPECT_EQ(storedRecord(), Json::object()) << "emptied, not removed";
        EXPECT_TRUE(defaults().objectForKey(DownloadQueue::kStorageKey)) << "held for U1's next sign-in";
        // The stored record is emptied, so the owner of the held queue has to be kept under a key
        // of its own.
        EXPECT_EQ(defaults().stringForKey(DownloadEngine::kHeldForKey), "U1");
        // At launch only this one is posted; the return to the foreground also posts the other
        // two.
        EXPECT_EQ(posted, std::vector<std::string>{RefreshRecommendViewKey});
        // The file holds the change.
        foundation::UserDefaults reread(defaults().file());
        // A second object reads the file itself, so a sign-out that lived only in memory would
        // fail here.
        EXPECT_EQ(reread.dictionaryForKey(UserDefaultLoginInfoKey), Json::object());
    } else {
        EXPECT_EQ(storedRecord(), user);
        EXPECT_TRUE(defaults().objectForKey(DownloadQueue::kStorageKey));
        EXPECT_TRUE(posted.empty());
    }
}

// 172800 s is 2 * 86400, the first age that signs out. Ten days and zero cover the ends away from
// the limit.
INSTANTIATE_TEST_SUITE_P(Boundary, TwoDayRuleAtLaunch,
                         ::testing::Values(StaleCase{172800, true}, StaleCase{172799, false},
                                           // The current time is rounded to whole seconds.
                                           StaleCase{172799, true, 0.6}, StaleCase{172799, false, 0.4},
                                           StaleCase{10 * 86400, true}, StaleCase{0, false}));

}  // namespace app_launch_test
}  // namespace apptest
