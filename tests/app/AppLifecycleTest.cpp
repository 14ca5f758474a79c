// Background and foreground: the temporary folder, the two-day rule on return, the repeated
// launch request and its reply; the launch reply that arrives late or for another user.
#include <filesystem>
#include <fstream>
#include <utility>

#include "core/UserSession.h"
#include "app/LoadingViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "core/records/DownVideoModel.h"
#include "download/ZRDownloadView.h"
#include "shell/ZRBaseViewController.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FakeDownloadOperation.h"

namespace apptest {
namespace app_lifecycle_test {

namespace fs = std::filesystem;

// Moves the app between background and foreground and checks what happens to the temporary folder,
// the downloads, the stored user record and the launch request. Tests usually launch to the root
// screen, then set the record, the age of the last reply and the service's answer, and only then
// leave and return. The request goes out on return but its reply runs later, which leaves room to
// change the user in between. The defaults are the shared state: the two-day rule, the queue and
// the copying of flags all depend on what they hold at that moment.
const Json kFlagsOn = {{"is_visitor", true}, {"can_binding_guest", true}, {"feedback_has_new_reply", true},
                       {"open_ad", true},    {"is_publish", true},        {"launch_image", ""}};

class AppLifecycleTest : public AppTest {
protected:
    // Called after launchToRoot, this affects only the request sent on return; called before
    // launch, it answers the loading screen's request.
    void replyFlagsOn() { service().setReply(kLaunchPath, {200, "text/html", dataReply(kFlagsOn)}); }
    // Makes the last reply `age` seconds old.
    void ageLastReply(std::int64_t age) {
        // Subtracts from the current whole second, so 172800 is exactly on the two-day limit and
        // 172799 one second inside it.
        defaults().setInteger(S_Request_Time, static_cast<std::int64_t>(loop().now()) - age);
    }
    // No virtual time passes between the two steps, so the age set beforehand is the age that the
    // return sees.
    void leaveAndReturn() {
        ui::Application::shared().enterBackground();
        ui::Application::shared().enterForeground();
    }
    // Queues video v1 from the home page; its transfer, the one `made` holds, has half a video
    // in its temporary file.
    template <class Made>
    void queueHalfDownloaded(const Made& made) {
        // A failed ASSERT leaves only this helper, not the test. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, so that they do not go on without a queued video.
        auto* home = dynamic_cast<ZRBaseViewController*>(stack(0)->viewControllers().at(0).get());
        ASSERT_NE(home, nullptr);
        DownVideoModel video;
        video.videoId = "v1";
        video.videoUrl = "http://127.0.0.1:9/v1.mov";
        ASSERT_TRUE(home->enqueueDownVideoModel(video));
        ASSERT_EQ(made.size(), 1u);
        // The partial file is written by hand at the path the operation names, so tests can see
        // whether it is kept or deleted.
        fs::create_directories(made.at(0)->temporaryPath().parent_path());
        std::ofstream(made.at(0)->temporaryPath()) << "half a video";
    }
};

TEST_F(AppLifecycleTest, BackgroundEmptiesTheTemporaryFolderThenPosts) {
    launchToRoot();
    const fs::path tmp = foundation::Sandbox::tmp();
    // A file inside a subfolder makes sure that the folder is emptied in depth and not only of its
    // top-level files.
    fs::create_directories(tmp / "partial");
    std::ofstream(tmp / "partial" / "v1.mov") << "half a video";
    bool emptyWhenPosted = false;
    // Looks at the folder at the very moment of the notification. A check after enterBackground
    // returns could not tell which came first.
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        AppDidEnterBackgroundKey, [&](const foundation::Notification&) { emptyWhenPosted = fs::is_empty(tmp); }));
    recordNotifications({AppDidEnterBackgroundKey});

    ui::Application::shared().enterBackground();
    EXPECT_TRUE(emptyWhenPosted);
    EXPECT_EQ(posted.size(), 1u);

    // Nothing to delete: only the notification.
    ui::Application::shared().enterForeground();
    ui::Application::shared().enterBackground();
    // The count runs on from the first pass: one notification per move to the background, even
    // with an empty folder.
    EXPECT_EQ(posted.size(), 2u);
}

// Nobody is signed in here, so the queue has no account to be held for and is dropped, unlike in
// the test with U1 below.
TEST_F(AppLifecycleTest, BackgroundInterruptsTheDownloadAndTheTwoDayRuleDropsTheQueue) {
    launchToRoot();
    const auto made = testsupport::FakeDownloadOperation::installMaker();
    ASSERT_NO_FATAL_FAILURE(queueHalfDownloaded(*made));

    ui::Application::shared().enterBackground();
    EXPECT_EQ(made->at(0)->pauses, 1);
    EXPECT_TRUE(fs::exists(made->at(0)->temporaryPath())) << "the partial file is not in tmp/";
    const Json queue = defaults().arrayForKey(DownloadQueue::kStorageKey);
    ASSERT_EQ(queue.size(), 1u);
    // The status goes from 0 to 1, while the operation itself leaves the engine's list.
    EXPECT_EQ(queue[0].at("DStatus"), 1) << "waiting for the foreground";
    auto& state = DownloadEngine::installed()->internalState();
    EXPECT_TRUE(state.downOperateionArray().empty());

    // Back after two days: the queue goes, in memory too, with its transfer.
    ageLastReply(172800);
    ui::Application::shared().enterForeground();
    EXPECT_FALSE(defaults().objectForKey(DownloadQueue::kStorageKey));
    // The stored queue and the engine's copy in memory are checked separately; a copy left in
    // memory could bring the dropped videos back.
    EXPECT_TRUE(state.queue().empty());
    EXPECT_TRUE(state.downOperateionArray().empty());
    // Still the one operation from before: the return has not started another transfer.
    EXPECT_EQ(made->size(), 1u);
}

// The next start takes up what the end of the last process interrupted; what the student paused
// stays paused.
TEST_F(AppLifecycleTest, LaunchResumesTheInterruptedDownloadAndNotThePausedOne) {
    // Installed before the launch, because start-up itself creates the operation.
    const auto made = testsupport::FakeDownloadOperation::installMaker();
    // A last reply of this very moment keeps the two-day rule away from the queue.
    defaults().setObject(S_Request_Time, static_cast<std::int64_t>(loop().now()));
    Json queue = Json::array();
    // The statuses are 2 for paused, 0 for interrupted while running and 1 for waiting. The
    // interrupted video is in the middle, so taking simply the first or the last entry would fail.
    for (const auto& [id, state] : {std::pair{"p1", 2}, std::pair{"d1", 0}, std::pair{"w1", 1}}) {
        DownVideoModel video;
        video.videoId = id;
        video.videoUrl = std::string("http://127.0.0.1:9/") + id + ".mov";
        video.DStatus = state;
        queue.push_back(video.toFullDictionary());
    }
    defaults().setObject(DownloadQueue::kStorageKey, queue);
    launchToRoot();
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(made->at(0)->targetPath().stem(), "d1");
    EXPECT_TRUE(made->at(0)->isExecuting());
    const Json stored = defaults().arrayForKey(DownloadQueue::kStorageKey);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].at("DStatus"), 2);
    // The waiting video keeps its status, since d1 is the one transfer that runs.
    EXPECT_EQ(stored[2].at("DStatus"), 1);
}

TEST_F(AppLifecycleTest, StaleReturnSignsOutAndSendsNothing) {
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}});
    defaults().setObject(DownloadQueue::kStorageKey, Json::array({Json{{"videoId", "v1"}}}));
    ageLastReply(172800);
    recordNotifications({RefreshRecommendViewKey, RefreshUserCenterKey, AppWillEnterForegroundKey});

    leaveAndReturn();
    // Lets replies run before the count below, so that the result covers what they set off as
    // well.
    waitForReplies();

    // The order matters: the sign-out's two refreshes come first, so listeners to the foreground
    // notification find the record already emptied.
    EXPECT_EQ(posted,
              (std::vector<std::string>{RefreshRecommendViewKey, RefreshUserCenterKey, AppWillEnterForegroundKey}));
    EXPECT_EQ(storedRecord(), Json::object());
    EXPECT_EQ(defaults().arrayForKey(DownloadQueue::kStorageKey).size(), 1u) << "held for U1's next sign-in";
    EXPECT_EQ(service().requestsTo(kLaunchPath).size(), 1u) << "only the loading screen's request";
}

// The two-day rule's sign-out holds the queue, its transfer stopped with its partial file kept:
// nothing starts while signed out; the same account's sign-in takes the queue up, another
// account's drops it as a sign-out does.
TEST_F(AppLifecycleTest, TheTwoDayRuleHoldsTheQueueForTheSameAccountsNextSignIn) {
    launchToRoot();
    // With Wi-Fi set, a missing network cannot be the reason why nothing starts while signed out.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    const auto made = testsupport::FakeDownloadOperation::installMaker();
    // The record is stored before the notification, because its listeners look up who is signed
    // in.
    const auto signInAs = [&](const char* id) {
        defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", id}});
        foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    };
    const auto staleReturn = [&] {
        ageLastReply(172800);
        leaveAndReturn();
        waitForReplies();
    };
    signInAs("U1");
    ASSERT_NO_FATAL_FAILURE(queueHalfDownloaded(*made));

    staleReturn();
    EXPECT_EQ(storedRecord(), Json::object());
    EXPECT_EQ(defaults().arrayForKey(DownloadQueue::kStorageKey).size(), 1u);
    EXPECT_TRUE(fs::exists(made->at(0)->temporaryPath()));
    const auto engine = DownloadEngine::installed();
    ASSERT_TRUE(engine);
    // A change of network and a direct call to begin waiting downloads are both tried, and neither
    // may start the held video.
    foundation::NotificationCenter::defaultCenter().post(foundation::ReachabilityChangedNotification);
    auto* home = dynamic_cast<ZRBaseViewController*>(stack(0)->viewControllers().at(0).get());
    ASSERT_NE(home, nullptr);
    home->beginWaitingDownload();
    EXPECT_FALSE(engine->runs("v1")) << "nothing starts while signed out";

    signInAs("U1");
    EXPECT_TRUE(engine->runs("v1")) << "the same account takes the queue up";
    waitForReplies();

    // The queue is held for U1 a second time, now to be met by U2. The entries, the copy in memory
    // and the partial file all have to go.
    staleReturn();
    signInAs("U2");
    EXPECT_FALSE(defaults().objectForKey(DownloadQueue::kStorageKey)) << "another account's sign-in drops it";
    EXPECT_TRUE(DownloadEngine::installed()->queue().empty());
    EXPECT_FALSE(fs::exists(made->at(0)->temporaryPath()));
}

TEST_F(AppLifecycleTest, FreshReturnSendsTheLaunchRequestAndPostsBeforeItsReply) {
    launchToRoot();
    // One second short of two days, so the return keeps the user and sends the request.
    ageLastReply(172799);
    replyFlagsOn();
    defaults().setObject(feedbackIdsKey, Json::array({"f1", "f2"}));
    UserInfoEntity guest;
    guest.user_id = "G9";
    // The guest account comes from the local database and is what puts guest_id into the request
    // body.
    ASSERT_TRUE(VisitorUserInfoDao().visitorRegister(guest));
    // "nickname" and "level" are not among the reply's flags; they show that the reply is merged
    // into the record and does not replace it.
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}, {"nickname", "Li"}, {"level", 3}});

    Json recordWhenPosted;
    // Copies the record at the moment of posting, since by the end of the test the flags have been
    // added.
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        AppWillEnterForegroundKey, [&](const foundation::Notification&) { recordWhenPosted = storedRecord(); }));
    recordNotifications({RefreshRecommendViewKey, RefreshUserCenterKey, AppWillEnterForegroundKey});

    leaveAndReturn();
    EXPECT_EQ(posted, std::vector<std::string>{AppWillEnterForegroundKey});
    EXPECT_FALSE(recordWhenPosted.contains("open_ad")) << "posted before the reply";

    waitForRequests(kLaunchPath, 2);
    // Index 0 is the loading screen's request, index 1 the one sent on return.
    const Json body = Json::parse(service().requestsTo(kLaunchPath).at(1).body);
    EXPECT_EQ(body.at("guest_id"), "G9");
    EXPECT_EQ(body.at("feedback_ids"), Json::array({"f1", "f2"}));
    EXPECT_EQ(body.at("user_id"), "U1");

    const Json record = storedRecord();
    EXPECT_EQ(record.at("user_id"), "U1");
    EXPECT_EQ(record.at("nickname"), "Li");
    EXPECT_EQ(record.at("level"), 3);
    // The reply carries true, but the record holds the number 1; a JSON boolean would not compare
    // equal to it.
    for (const char* flag : {"is_visitor", "can_binding_guest", "feedback_has_new_reply", "open_ad", "is_publish"})
        EXPECT_EQ(record.at(flag), 1) << flag;
}

TEST_F(AppLifecycleTest, FreshReturnWithoutARecordKeepsNone) {
    launchToRoot();
    // The launch may have left a record without a user, so it is removed to start from none.
    defaults().removeObjectForKey(UserDefaultLoginInfoKey);
    replyFlagsOn();

    leaveAndReturn();
    waitForRequests(kLaunchPath, 2);
    const Json body = Json::parse(service().requestsTo(kLaunchPath).at(1).body);
    EXPECT_FALSE(body.contains("guest_id"));
    EXPECT_EQ(body.at("feedback_ids"), Json::array());
    // The reply on return only adds to an existing record. The loading screen's reply, by
    // contrast, creates one on a signed-out device.
    EXPECT_FALSE(defaults().objectForKey(UserDefaultLoginInfoKey));
}

TEST_F(AppLifecycleTest, FailedForegroundReplyChangesNothing) {
    launchToRoot();
    // "open_ad" is 0 here, so flags that were copied after all would show as a difference.
    const Json user = {{"user_id", "U1"}, {"open_ad", 0}};
    defaults().setObject(UserDefaultLoginInfoKey, user);
    service().setReply(kLaunchPath, {500, "text/html", ""});

    leaveAndReturn();
    waitForRequests(kLaunchPath, 2);
    EXPECT_EQ(storedRecord(), user);
    // The failure stays silent: no alert is shown to the user.
    EXPECT_EQ(ui::AlertCenter::shared().top(), nullptr);
}

// A reply that finds another user signed in (or signed out) since its request left keeps its
// flags to itself.
TEST_F(AppLifecycleTest, ForegroundReplyForAnotherUserIsNotCopied) {
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}});
    replyFlagsOn();

    // The request leaves as U1. Its reply has not run yet when the record is changed to U2 on the
    // next lines.
    leaveAndReturn();
    const Json other = {{"user_id", "U2"}, {"open_ad", 0}};
    defaults().setObject(UserDefaultLoginInfoKey, other);  // a login before the reply
    waitForRequests(kLaunchPath, 2);
    EXPECT_EQ(storedRecord(), other);
}

TEST_F(AppLifecycleTest, LoadingReplyForAnotherUserIsNotCopied) {
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}, {"open_ad", 0}});
    replyFlagsOn();
    launch();
    loop().advance(1.0);
    // At +1.0 s the request is out and its reply still pending, which is the gap the sign-out
    // falls into.
    const Json signedOut = Json::object();  // a sign-out before the reply
    defaults().setObject(UserDefaultLoginInfoKey, signedOut);
    waitForRequests(kLaunchPath, 1);
    EXPECT_EQ(storedRecord(), signedOut);
}

TEST_F(AppLifecycleTest, LateLaunchReplyStillStoresTheFlags) {
    service().setReply(kLaunchPath, {200, "text/html", dataReply(kFlagsOn)});
    // Keeps the reply back until release, so that the hand-over can come first.
    service().hold(kLaunchPath);
    launch();
    // Held weakly on purpose: a shared pointer would itself keep the loading screen alive and make
    // the last check fail.
    std::weak_ptr<ui::ViewController> loading = window()->rootViewControllerPtr();

    advance(1.0);
    ASSERT_EQ(service().requestsTo(kLaunchPath).size(), 1u);
    advance(2.0);  // the hand-over, before the reply
    ASSERT_NE(rootScreen(), nullptr);
    EXPECT_FALSE(storedRecord().is_object());
    EXPECT_FALSE(loading.expired()) << "the loading screen lives while its reply is pending";

    // One reply is released, the only one held; the flags are stored although another root
    // controller is already on screen.
    ASSERT_EQ(service().release(kLaunchPath), 1u);
    waitForReplies();
    const Json record = storedRecord();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.at("user_id"), "") << "a signed-out device keeps a record without a user";
    EXPECT_EQ(record.at("open_ad"), 1);
    // A record whose user_id is empty is enough for islogin to answer true.
    EXPECT_TRUE(UserSession::islogin());
    EXPECT_TRUE(loading.expired()) << "let go once the reply has run";
}

}  // namespace app_lifecycle_test
}  // namespace apptest
