// The download engine on the virtual clock with fake transfers and the in-process service's address
// replies: the two enqueues, the address step, success and failure, the picker's start, the
// student's start and delete, the queue drop and the background stop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/db/DownloadedVideoDao.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "core/records/DownVideoModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ServiceConfig.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/InProcessService.h"
#include "tests/harness/TestEnv.h"
#include "tests/harness/UnwritableDatabase.h"

namespace download_engine_test {

namespace fs = std::filesystem;
using foundation::Json;
using testsupport::FakeDownloadOperation;
using State = net::DownloadOperation::State;

constexpr char kAddressPath[] = "/video/get_download_url.aspx";

class Screen : public ZRBaseViewController {};

class DownloadEngineTest : public testsupport::VelloraTest {
protected:
    DownloadEngineTest() { deferLoopback_ = true; }
    void SetUp() override {
        VelloraTest::SetUp();
        // Address replies come from the in-process service, due at once: they run with the next
        // turn of the main loop.
        service_ = testsupport::InProcessService::install();
        service_->setClockRunning(true);
        net::ServiceConfig::setBaseAddress(testsupport::InProcessService::baseAddress());
        engine = std::make_shared<DownloadEngine>();
        installation = ZRDownloadOperations::install(engine);
        made = FakeDownloadOperation::installMaker();
        screen = std::make_shared<Screen>();
        screen->view();
        finished = foundation::NotificationCenter::defaultCenter().addObserver(
            DownloadHasFinishedKey, [this](const foundation::Notification& n) {
                EXPECT_EQ(n.object, nullptr);
                ++notifications;
            });
        // Each video's address names its own file.
        service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
            const Json body = Json::parse(r.body);
            return testsupport::ServiceReply{
                200, "text/html",
                Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}, {"video_size", "1.5M"}}}}
                    .dump()};
        });
    }
    void TearDown() override {
        foundation::RunLoop::main().advance(5.0);  // toasts
        screen.reset();
        installation.release();
        VelloraTest::TearDown();
    }

    // A fresh engine, with a state of its own, in place of the one installed, as after a restart.
    void restart() {
        installation.release();
        engine = std::make_shared<DownloadEngine>();
        installation = ZRDownloadOperations::install(engine);
        made = FakeDownloadOperation::installMaker();
    }
    testsupport::InProcessService& service() { return *service_; }
    static std::string addressOf(const std::string& id) { return "http://127.0.0.1:9/files/" + id + ".mov"; }
    static DownVideoModel video(const std::string& id, std::int32_t state = 1, std::optional<std::string> url = {}) {
        DownVideoModel m;
        m.videoId = id;
        m.videoTitle = "第" + id + "讲";
        m.videoUrl = std::move(url);
        m.DStatus = state;
        return m;
    }
    static void store(const std::vector<DownVideoModel>& records) {
        Json queue = Json::array();
        for (const auto& r : records) queue.push_back(r.toFullDictionary());
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
    }
    static Json queue() { return DownloadQueue::storedJson(); }
    static std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& e : queue()) out.push_back(e.value("videoId", ""));
        return out;
    }
    static std::vector<int> states() {
        std::vector<int> out;
        for (const auto& e : queue()) out.push_back(e.value("DStatus", -1));
        return out;
    }
    static const std::vector<ZRDownloadView::Transfer>& list() {
        return DownloadEngine::installed()->internalState().downOperateionArray();
    }
    std::size_t addressRequests() { return service().requestsTo(kAddressPath).size(); }
    // Checks that `count` address requests went out in all and runs their replies.
    void repliesOf(std::size_t count) {
        ASSERT_GE(addressRequests(), count);
        foundation::RunLoop::main().runUntilIdle();
        ASSERT_EQ(ZRBaseNetAPIManager::sharedManager().requestsInFlight(), 0u);
    }
    // Bytes in the transfer's partial file.
    static void hold(const net::DownloadOperation& t, std::size_t bytes) {
        fs::create_directories(t.temporaryPath().parent_path());
        std::ofstream(t.temporaryPath(), std::ios::binary) << std::string(bytes, 'x');
    }
    bool logged(const std::string& line) const {
        for (const auto& l : logLines())
            if (l == line) return true;
        return false;
    }

    std::shared_ptr<testsupport::InProcessService> service_;
    std::shared_ptr<DownloadEngine> engine;
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;
    foundation::Installation installation;
    std::shared_ptr<Screen> screen;
    foundation::ObserverToken finished;
    int notifications = 0;
};

TEST_F(DownloadEngineTest, VideoPageEntriesDownloadOneAfterAnotherEachUnderItsOwnAddress) {
    DownVideoModel listed = video("v1", 7, addressOf("v1"));
    listed.videoSize = "1.0M";  // the service's text
    ASSERT_TRUE(screen->enqueueDownVideoModel(listed));
    EXPECT_EQ(states(), std::vector<int>{0});
    EXPECT_EQ(queue()[0].at("videoImage"), "") << "the full form";
    ASSERT_EQ(made->size(), 1u);
    auto first = made->at(0);
    EXPECT_TRUE(first->isExecuting());
    EXPECT_EQ(first->request().url, addressOf("v1"));
    EXPECT_EQ(first->targetPath(), DownloadFiles::downloadFolder() / "v1.mov");

    // A second one meanwhile waits, without a transfer.
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2", 0, addressOf("stale"))));
    EXPECT_EQ(ids(), (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(states(), (std::vector<int>{0, 1}));
    EXPECT_EQ(made->size(), 1u);
    EXPECT_TRUE(screen->isQueued("v2"));

    first->setTotalContentLength(static_cast<std::int64_t>(21.5 * 1024 * 1024));
    ASSERT_TRUE(first->succeed());
    EXPECT_TRUE(logged("Successfully downloaded file to " + (DownloadFiles::downloadFolder() / "v1.mov").string()));
    auto row = DownloadedVideoDao().getDownloadedVideos();
    ASSERT_TRUE(row && row->size() == 1u);
    EXPECT_EQ(row->at(0).videoId, "v1");
    EXPECT_EQ(row->at(0).downloadSize, static_cast<float>(21.5 * 1024 * 1024));
    EXPECT_EQ(row->at(0).videoSize, "21.5M") << "the stored file's size, not the service's text";
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(list().empty());

    // The next one gets its own fresh address and starts.
    repliesOf(1);
    const Json sent = Json::parse(service().requestsTo(kAddressPath)[0].body);
    EXPECT_EQ(sent.at("video_id"), "v2");
    EXPECT_EQ(sent.at("current_url"), "");
    EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
    EXPECT_EQ(states(), std::vector<int>{0});
    EXPECT_EQ(queue()[0].at("videoUrl"), addressOf("v2"));
    ASSERT_EQ(made->size(), 2u);
    EXPECT_EQ(made->at(1)->request().url, addressOf("v2"));
    EXPECT_TRUE(made->at(1)->isExecuting());
    EXPECT_TRUE(logged("自动下载"));

    ASSERT_TRUE(made->at(1)->succeed());
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(DownloadQueue::kStorageKey))
        << "an empty queue is no key";
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(screen->isStored("v2"));
    EXPECT_EQ(addressRequests(), 1u);
}

// The head left downloading reuses its stored non-empty address; any other video starts with a
// fresh one. A refused address sets the video aside with its reason and the next starts; an
// address that does not come waits for its next try while the next starts.
TEST_F(DownloadEngineTest, AddressStepReusesOnlyANonEmptyAddressOfADownloadingRecord) {
    struct Case {
        std::string name;
        DownVideoModel head;
        const char* failingReply;  // none: the video's own address
        std::size_t requests;
        std::string started;  // "" none
        std::optional<std::string> startedWith;
        std::vector<int> states;
        std::string reason;  // of the head
    };
    const std::vector<Case> cases = {
        {"stored address, downloading",
         video("a", 0, "http://127.0.0.1:9/kept.mov"),
         nullptr,
         0,
         "a",
         "http://127.0.0.1:9/kept.mov",
         {0, 1},
         ""},
        {"empty address", video("b", 0, ""), nullptr, 1, "b", addressOf("b"), {0, 1}, ""},
        {"no address", video("c", 0), nullptr, 1, "c", addressOf("c"), {0, 1}, ""},
        {"a paused record waits for a tap",
         video("d", 2, "http://127.0.0.1:9/old.mov"),
         nullptr,
         1,
         "z",
         addressOf("z"),
         {2, 0},
         ""},
        {"the service refuses",
         video("e", 1),
         R"({"error_code":9,"error_message":"视频不存在"})",
         2,
         "",
         std::nullopt,
         {2, 2},
         "地址无效"},
        {"the reply holds no address",
         video("f", 1),
         R"({"data":{"download_url":"","video_size":"1.5M"}})",
         2,
         "",
         std::nullopt,
         {1, 1},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        service().clearRequests();
        if (c.failingReply) service().setReply(kAddressPath, {200, "text/html", c.failingReply});
        store({c.head, video("z")});

        screen->beginWaitingDownload();
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(addressRequests(), c.requests);
        EXPECT_EQ(states(), c.states);
        EXPECT_EQ(engine->reasonOf(*c.head.videoId), c.reason);
        if (c.startedWith) {
            ASSERT_EQ(made->size(), 1u);
            EXPECT_EQ(made->at(0)->targetPath().stem(), c.started);
            EXPECT_EQ(made->at(0)->request().url, *c.startedWith);
            EXPECT_TRUE(made->at(0)->isExecuting());
        } else {
            EXPECT_TRUE(made->empty());
        }
        service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
            const Json body = Json::parse(r.body);
            return testsupport::ServiceReply{
                200, "text/html", Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}}}}.dump()};
        });
    }
}

TEST_F(DownloadEngineTest, AnAddressRequestHoldsNoScreen) {
    store({video("e", 1)});
    auto gone = std::make_shared<Screen>();
    gone->view();
    gone->beginWaitingDownload();
    const std::weak_ptr<Screen> weak = gone;
    gone.reset();
    EXPECT_TRUE(weak.expired());
    repliesOf(1);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_TRUE(made->at(0)->isExecuting());
}

TEST_F(DownloadEngineTest, AnInterruptedVideoWaitsInPlaceWithTheBytesItHoldsWhileTheNextStarts) {
    store({video("v0", 2), video("v1", 1), video("v2", 1)});
    ASSERT_TRUE(screen->readyDownloadVideoModelWithVideoListModel([] {
        VideoListModel m;
        m.video_id = "v3";
        return m;
    }()));
    // v0 paused waits for a tap; the kick starts the first waiting video.
    screen->beginWaitingDownload();
    repliesOf(1);
    ASSERT_EQ(made->size(), 1u);
    auto failing = made->at(0);
    EXPECT_EQ(failing->targetPath(), DownloadFiles::downloadFolder() / "v1.mov");
    hold(*failing, 40);
    failing->setTotalContentLength(100);
    ASSERT_TRUE(failing->fail({"net.transport", 56, "reset"}));

    repliesOf(2);
    EXPECT_EQ(ids(), (std::vector<std::string>{"v0", "v1", "v2", "v3"}));
    EXPECT_EQ(states(), (std::vector<int>{2, 1, 0, 1}));
    EXPECT_EQ(queue()[1].at("downloadSize"), 40) << "the bytes held, not the file's length";
    EXPECT_EQ(notifications, 0);
    ASSERT_EQ(made->size(), 2u);
    EXPECT_EQ(made->at(1)->targetPath().stem(), "v2");
    EXPECT_TRUE(made->at(1)->isExecuting());
}

// A retry that comes due while the queue is held for a signed-out account waits for the account
// like the rest of the queue: the loop goes idle (it ran the retry's turn at a time gone by again and
// again, the application frozen), and the account signing in again starts the video.
TEST_F(DownloadEngineTest, ARetryDueWhileTheQueueIsHeldWaitsForTheAccountWithTheLoopIdle) {
    store({video("v1", 1)});
    screen->beginWaitingDownload();
    repliesOf(1);
    ASSERT_EQ(made->size(), 1u);
    ASSERT_TRUE(made->at(0)->fail({"net.transport", 56, "reset"}));  // tried again after kRetryWaits[0]
    engine->holdQueueFor("20001");                                   // signed out by the two-day rule

    auto& loop = foundation::RunLoop::main();
    std::uint64_t turns = 0;
    const auto guard = loop.addTurnObserver([&turns] {
        if (++turns > 10000) throw std::runtime_error("the main loop runs one turn after another");
    });
    EXPECT_NO_THROW(loop.advance(DownloadEngine::kRetryWaits[0] + 10));
    loop.removeTurnObserver(guard);
    EXPECT_EQ(made->size(), 1u) << "nothing starts for a signed-out account";

    foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, {{"user_id", "20001"}});
    screen->beginWaitingDownload();
    repliesOf(2);
    ASSERT_EQ(made->size(), 2u);
    EXPECT_EQ(made->at(1)->targetPath().stem(), "v1");
}

// A server that cannot be reached holds the queue as a lost network does: no video spends a try
// or stands paused, however long it lasts; the queue asks again after a growing wait (at most
// 30 s), and the first answer lets the queue go on. An address request that reaches no server
// holds it the same way.
TEST_F(DownloadEngineTest, AServerThatCannotBeReachedHoldsTheQueueWithItsTriesAndIsAskedAgainOnAGrowingWait) {
    store({video("v1", 1), video("v2", 1), video("v3", 1)});
    screen->beginWaitingDownload();
    repliesOf(1);
    auto& loop = foundation::RunLoop::main();
    std::vector<double> startedAt;
    double last = loop.now();
    // Ten minutes without the server: each look is one transfer of the first video, refused.
    while (loop.now() - last < 600) {
        ASSERT_FALSE(made->empty());
        auto running = made->back();
        if (running->isExecuting()) {
            startedAt.push_back(loop.now());
            ASSERT_EQ(running->targetPath().stem(), "v1");
            ASSERT_TRUE(running->fail({"net.transport", 7, "Couldn't connect to server"}));
        }
        loop.advance(0.5);
        for (const int state : states()) ASSERT_NE(state, 2) << "no video stands paused";
    }
    ASSERT_GE(startedAt.size(), 20u);
    std::vector<double> waits;
    for (std::size_t i = 1; i < 7; ++i) waits.push_back(std::round(startedAt[i] - startedAt[i - 1]));
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 30, 30}));

    // The server is back: the video that was asking stores, the next starts at once.
    loop.advance(30);  // a look comes within the longest wait
    ASSERT_EQ(made->back()->targetPath().stem(), "v1");
    ASSERT_TRUE(made->back()->succeed());
    repliesOf(2);
    EXPECT_EQ(ids(), (std::vector<std::string>{"v2", "v3"}));
    ASSERT_TRUE(made->back()->isExecuting());
    EXPECT_EQ(made->back()->targetPath().stem(), "v2");

    // An address request that reaches no server holds the queue too.
    service().setReply(kAddressPath, {0, "text/html", "", 0, false});
    ASSERT_TRUE(made->back()->fail({"net.transport", 56, "reset"}));  // v2 waits for its retry
    repliesOf(3);                                                     // v3 asks for its address
    const std::size_t asked = addressRequests();
    loop.advance(1.5);
    EXPECT_EQ(addressRequests(), asked) << "nothing asks before the wait";
    EXPECT_EQ(states(), (std::vector<int>{1, 1}));
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
        return testsupport::ServiceReply{
            200, "text/html",
            Json{{"data", {{"download_url", addressOf(Json::parse(r.body).value("video_id", ""))}}}}.dump()};
    });
    loop.advance(3);
    EXPECT_EQ(addressRequests(), asked + 1);
    ASSERT_TRUE(made->back()->isExecuting());
}

// A video the server's errors paused, and a queue waiting for a server it could not reach, are
// tried at once on a network change, the foreground and the next start; the server's own error
// answers still spend the video's tries.
TEST_F(DownloadEngineTest, ANetworkChangeTheForegroundAndAStartTryTheServerAgainAtOnce) {
    const foundation::Error serverError{net::kDownloadErrorDomain, net::kDownloadHttpStatus, "HTTP status 500"};
    const foundation::Error away{"net.transport", 7, "Couldn't connect to server"};
    auto& center = foundation::NotificationCenter::defaultCenter();
    const std::function<void()> kicks[] = {
        [&] { center.post(foundation::ReachabilityChangedNotification); },
        [&] { center.post(AppWillEnterForegroundKey); },
        [&] { engine->resumeAtLaunch(); },
    };
    auto& loop = foundation::RunLoop::main();
    int kick = 0;
    for (const auto& again : kicks) {
        SCOPED_TRACE(kick++);
        restart();
        store({video("v1", 1)});
        screen->beginWaitingDownload();
        loop.advance(0.5);
        for (std::size_t tries = 0; tries <= std::size(DownloadEngine::kRetryWaits); ++tries) {
            ASSERT_FALSE(made->empty());
            ASSERT_TRUE(made->back()->isExecuting()) << tries;
            ASSERT_TRUE(made->back()->fail(serverError));
            loop.advance(DownloadEngine::kRetryWaits[std::min<std::size_t>(tries, 2)] + 1);
        }
        EXPECT_EQ(states(), std::vector<int>{2});
        EXPECT_EQ(engine->reasonOf("v1"), DownloadEngine::kServerError);
        const std::size_t paused = made->size();
        again();
        loop.advance(0.5);
        ASSERT_EQ(made->size(), paused + 1);
        EXPECT_TRUE(made->back()->isExecuting());
        EXPECT_EQ(engine->reasonOf("v1"), "");

        // Held for a server it cannot reach, the queue asks again at the kick, not after the wait.
        ASSERT_TRUE(made->back()->fail(away));
        loop.advance(0.5);
        EXPECT_EQ(made->size(), paused + 1);
        again();
        loop.advance(0.5);
        ASSERT_EQ(made->size(), paused + 2);
        EXPECT_TRUE(made->back()->isExecuting());
        engine->removeVideo("v1");
        loop.runUntilIdle();
    }
}

// A disk that fills during a download pauses the video with its reason; it starts again by itself
// once the disk has room for the rest of its file, and a video the student paused stays paused.
TEST_F(DownloadEngineTest, AVideoShortOfSpaceStartsAgainWhenTheDiskHasRoomForItsRest) {
    using foundation::Sandbox;
    auto& loop = foundation::RunLoop::main();
    store({video("v0", 2), video("v1", 1)});
    Sandbox::setFreeSpaceOverride(4096);
    screen->beginWaitingDownload();
    repliesOf(1);
    ASSERT_EQ(made->size(), 1u);
    hold(*made->at(0), 4096);
    made->at(0)->setTotalContentLength(100'000);
    ASSERT_TRUE(made->at(0)->fail({net::kDownloadErrorDomain, net::kDownloadFileError, "cannot write: No space"}));
    loop.runUntilIdle();
    EXPECT_EQ(states(), (std::vector<int>{2, 2}));
    EXPECT_EQ(engine->reasonOf("v1"), DownloadEngine::kNoSpace);

    // No room yet, then less room than the rest of the file: nothing starts.
    for (const std::uint64_t free : {std::uint64_t{4096}, std::uint64_t{50'000}}) {
        Sandbox::setFreeSpaceOverride(free);
        loop.advance(3 * DownloadEngine::kSpaceCheckWait);
        EXPECT_EQ(made->size(), 1u) << free;
        EXPECT_EQ(states(), (std::vector<int>{2, 2})) << free;
    }

    Sandbox::setFreeSpaceOverride(100'000 - 4096);
    loop.advance(DownloadEngine::kSpaceCheckWait);
    repliesOf(2);
    ASSERT_EQ(made->size(), 2u);
    EXPECT_EQ(made->at(1)->targetPath().stem(), "v1");
    EXPECT_TRUE(made->at(1)->isExecuting());
    EXPECT_EQ(states(), (std::vector<int>{2, 0}));
    EXPECT_EQ(engine->reasonOf("v1"), "");

    // The reason outlives the process: the next start resumes the video when the disk has room.
    ASSERT_TRUE(made->at(1)->fail({net::kDownloadErrorDomain, net::kDownloadFileError, "cannot write: No space"}));
    loop.runUntilIdle();
    ASSERT_EQ(engine->reasonOf("v1"), DownloadEngine::kNoSpace);
    installation.release();
    engine.reset();
    made = FakeDownloadOperation::installMaker();
    Sandbox::setFreeSpaceOverride(std::uint64_t{1} << 30);
    engine = std::make_shared<DownloadEngine>();
    installation = ZRDownloadOperations::install(engine);
    engine->resumeAtLaunch();
    repliesOf(3);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(made->at(0)->targetPath().stem(), "v1");
    EXPECT_TRUE(made->at(0)->isExecuting());
    EXPECT_EQ(states(), (std::vector<int>{2, 0}));
}

// At a start the queue the store read from its file is read on a thread while the launch goes on:
// nothing starts before it is read (the network's arrival asks the engine to run meanwhile), a use
// of the queue waits for it, and once it is read the resume starts the video left downloading.
TEST_F(DownloadEngineTest, AQueueReadAheadAtAStartHoldsTheEngineUntilItIsRead) {
    std::vector<DownVideoModel> stored{video("v1", 0, addressOf("v1"))};
    for (int i = 2; i <= 3000; ++i) stored.push_back(video("v" + std::to_string(i)));
    store(stored);
    ASSERT_TRUE(foundation::UserDefaults::flushStandard());
    for (const bool usedMeanwhile : {false, true}) {
        SCOPED_TRACE(usedMeanwhile ? "the queue used meanwhile" : "the queue left alone");
        // The next start: the store read from its file, a fresh state and engine.
        installation.release();
        engine.reset();
        made = FakeDownloadOperation::installMaker();
        foundation::UserDefaults::resetStandard();
        engine = std::make_shared<DownloadEngine>();
        installation = ZRDownloadOperations::install(engine);

        engine->readQueueAhead();
        engine->beginWaitingDownload();
        engine->resumeAtLaunch();
        if (usedMeanwhile) {
            EXPECT_EQ(DownloadEngine::installed()->queue().size(), 3000u);
        }
        EXPECT_TRUE(made->empty()) << "nothing starts before the queue is read";
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !made->empty(); }, 60.0));
        EXPECT_EQ(made->at(0)->targetPath().stem(), "v1");
        EXPECT_TRUE(made->at(0)->isExecuting());
        EXPECT_EQ(DownloadEngine::installed()->queue().size(), 3000u);
    }
}

TEST_F(DownloadEngineTest, RefusedInsertFinishesAStoredVideoAndPausesOnABrokenDatabase) {
    struct Case {
        std::string name;
        bool rowExists;
        std::vector<std::string> ids;
        std::vector<int> states;
        int notifications;
        std::size_t requests;
    };
    for (const Case& c :
         {Case{"already a row", true, {"v2"}, {0}, 1, 1}, Case{"broken database", false, {"v1", "v2"}, {2, 1}, 0, 0}}) {
        SCOPED_TRACE(c.name);
        restart();
        service().clearRequests();
        notifications = 0;
        const fs::path db = foundation::Sandbox::documents() / "VlrLocalDB.db";
        fs::remove_all(db);
        foundation::UserDefaults::standard().removeObjectForKey(DownloadQueue::kStorageKey);

        ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", 0, addressOf("v1"))));
        ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2")));
        if (c.rowExists) {
            ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(video("v1")));
        } else {
            fs::remove_all(db);
            ASSERT_TRUE(testsupport::makeUnwritableDatabase(db));  // nothing can be written
        }
        ASSERT_TRUE(made->at(0)->succeed());
        if (c.requests) repliesOf(c.requests);
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(states(), c.states);
        EXPECT_EQ(notifications, c.notifications);
        EXPECT_EQ(addressRequests(), c.requests);
        if (!c.rowExists) {
            EXPECT_TRUE(list().empty()) << "a tap tries again";
        }
        fs::remove_all(db);
    }
}

TEST_F(DownloadEngineTest, PickerQueuesEachVideoOnceInTheSetFormWithoutAnAddress) {
    store({video("q")});
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(video("s")));
    foundation::UserDefaults::standard().setObject(downloadFinishedKey, Json::array({Json{{"videoId", "old"}}}));
    VideoListModel fresh;
    fresh.video_id = "n";
    fresh.video_title = "新";
    fresh.video_size = 3 * 1024 * 1024 / 2;
    fresh.unit_id = "u1";
    fresh.orderby = 4;
    EXPECT_TRUE(screen->readyDownloadVideoModelWithVideoListModel(fresh));
    // Ticked twice in one action, already queued, stored, stored by an older build.
    EXPECT_FALSE(screen->readyDownloadVideoModelWithVideoListModel(fresh));
    for (const char* id : {"q", "s", "old"}) {
        VideoListModel m;
        m.video_id = id;
        EXPECT_FALSE(screen->readyDownloadVideoModelWithVideoListModel(m)) << id;
    }
    EXPECT_EQ(ids(), (std::vector<std::string>{"q", "n"}));
    EXPECT_EQ(queue()[1], Json({{"videoId", "n"},
                                {"videoTitle", "新"},
                                {"videoImage", "nil"},
                                {"videoSize", "1.5M"},
                                {"DStatus", 1},
                                {"hasDownLoaded", 0},
                                {"downloadSize", 0.0},
                                {"unit_id", "u1"},
                                {"orderby", 4}}));
    EXPECT_TRUE(made->empty()) << "queued, not started";
    EXPECT_TRUE(screen->isStored("old"));
    EXPECT_FALSE(screen->isStored("n"));
}

TEST_F(DownloadEngineTest, PickerStartsTheFirstWaitingVideoWhileNothingExecutes) {
    struct Case {
        std::string name;
        std::vector<DownVideoModel> queue;
        std::string transfer;  // the head's: "" none, "ready" (after a failure), "executing"
        std::optional<std::string> started;
    };
    const std::vector<Case> cases = {
        {"no transfer: a paused head waits for a tap", {video("h", 2), video("w")}, "", "w"},
        {"a paused head: the first waiting", {video("h", 2), video("p", 2), video("w"), video("x")}, "ready", "w"},
        {"one executing: nothing", {video("h", 0), video("w")}, "executing", std::nullopt},
        {"none waiting: nothing", {video("h", 2), video("p", 2)}, "ready", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        service().clearRequests();
        store(c.queue);
        if (!c.transfer.empty()) {
            auto t =
                DownloadEngine::installed()->internalState().downLoadVideoWithVideoModel(video("h", 0, addressOf("h")));
            if (c.transfer == "executing") t->start();
        }
        const std::size_t before = made->size();

        screen->beginWaitingDownload();
        if (c.started) {
            repliesOf(1);
            EXPECT_EQ(Json::parse(service().requestsTo(kAddressPath)[0].body).at("video_id"), *c.started);
            ASSERT_EQ(made->size(), before + 1);
            EXPECT_EQ(made->back()->targetPath().stem(), *c.started);
            EXPECT_TRUE(made->back()->isExecuting());
            const auto all = ids();
            const auto at = std::find(all.begin(), all.end(), *c.started) - all.begin();
            EXPECT_EQ(states()[at], 0);
            EXPECT_EQ(queue()[at].at("videoUrl"), addressOf(*c.started));
            EXPECT_EQ(states()[0], at == 0 ? 0 : 2) << "a paused head waits for the user";
            EXPECT_EQ(states().back(), at + 1 == static_cast<long>(all.size()) ? 0 : 1);
        } else {
            foundation::RunLoop::main().runUntilIdle();
            EXPECT_EQ(addressRequests(), 0u);
            EXPECT_EQ(made->size(), before);
        }
    }
}

TEST_F(DownloadEngineTest, HandlersActByVideoIdOnlyWhileTheTransferIsTheirVideosOwn) {
    // v1 failed and waits for its next try; v2 behind it started.
    store({video("v1", 0, addressOf("v1")), video("v2")});
    screen->beginWaitingDownload();
    ASSERT_EQ(made->size(), 1u);
    ASSERT_TRUE(made->at(0)->fail({"net.transport", 28, "timed out"}));
    repliesOf(1);
    ASSERT_EQ(made->size(), 2u);
    auto v2 = made->at(1);
    ASSERT_TRUE(v2->isExecuting());

    // A success away from the head: v2 leaves, v1 stays as it was.
    ASSERT_TRUE(v2->succeed());
    EXPECT_EQ(ids(), std::vector<std::string>{"v1"});
    EXPECT_EQ(states(), std::vector<int>{1});
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v2"));
    EXPECT_FALSE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));

    // v1 started by a tap, then deleted: its cancelled transfer's end changes nothing.
    engine->startVideo("v1");
    ASSERT_EQ(made->size(), 3u);
    ASSERT_TRUE(made->at(2)->isExecuting());
    engine->removeVideo("v1");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(made->at(2)->cancels, 1);
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(made->size(), 3u);
    EXPECT_EQ(notifications, 1);
}

TEST_F(DownloadEngineTest, ASuccessIsRecordedEvenWhenItsVideoLeftTheQueueMeanwhile) {
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", 0, addressOf("v1"))));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2")));
    store({video("v2")});  // another writer of the stored queue
    ASSERT_TRUE(made->at(0)->succeed());
    EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
    repliesOf(1);
    ASSERT_EQ(made->size(), 2u);
    EXPECT_TRUE(made->at(1)->isExecuting()) << "the waiting video goes next";
}

TEST_F(DownloadEngineTest, DroppedQueueStaysDroppedAfterLateRepliesAndSuccesses) {
    // A finished file, a running transfer with its partial file, and an address on its way.
    fs::create_directories(DownloadFiles::downloadFolder());
    std::ofstream(DownloadFiles::downloadFolder() / "v0.mov") << "kept";
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", 0, addressOf("v1"))));
    auto running = made->at(0);
    hold(*running, 64);
    store({video("v1", 0, addressOf("v1")), video("v2", 2)});
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest&) {
        return testsupport::ServiceReply{200, "text/html", Json{{"data", {{"download_url", addressOf("v2")}}}}.dump()};
    });
    engine->startVideo("v2");  // a tap: its address is asked for
    ASSERT_TRUE(running->succeedLater());

    // Sign-out.
    foundation::UserDefaults::standard().removeObjectForKey(DownloadQueue::kStorageKey);
    engine->dropQueue();
    EXPECT_TRUE(DownloadEngine::installed()->queue().empty());
    EXPECT_TRUE(list().empty());
    EXPECT_FALSE(fs::exists(running->temporaryPath()));
    EXPECT_TRUE(fs::exists(DownloadFiles::downloadFolder() / "v0.mov"));

    repliesOf(1);
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(DownloadQueue::kStorageKey));
    EXPECT_EQ(made->size(), 1u) << "the late address starts nothing";
    EXPECT_EQ(notifications, 0) << "the late success records nothing";
    EXPECT_FALSE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
}

TEST_F(DownloadEngineTest, BackgroundStopInterruptsWhatExecutesAndAReadQueueStartsNothingByItself) {
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", 0, addressOf("v1"))));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2")));
    auto running = made->at(0);
    hold(*running, 64);

    engine->stopTransfers();
    EXPECT_EQ(running->pauses, 1);
    EXPECT_TRUE(fs::exists(running->temporaryPath())) << "kept for the foreground";
    EXPECT_EQ(states(), (std::vector<int>{1, 1}));
    EXPECT_EQ(queue()[0].at("downloadSize"), 64);
    EXPECT_TRUE(list().empty());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(made->size(), 1u);
    EXPECT_EQ(states(), (std::vector<int>{1, 1}));

    // A restart: the stored queue keeps its states, nothing is made or asked for.
    const Json before = queue();
    foundation::UserDefaults::resetStandard();
    restart();
    EXPECT_EQ(queue(), before);
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(made->empty());
    EXPECT_EQ(addressRequests(), 0u);
}

// The transfers belong to the engine that made them: another engine (as after a restart) holds none
// of them, and the first keeps its own while it lives.
TEST_F(DownloadEngineTest, EachEngineHoldsItsOwnTransfers) {
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", 0, addressOf("v1"))));
    ASSERT_EQ(made->size(), 1u);
    const auto transfer = made->at(0);
    const auto first = engine;
    restart();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(engine->internalState().transferForVideoId("v1"), nullptr);
    EXPECT_FALSE(engine->runs("v1"));
    EXPECT_EQ(first->internalState().downOperateionArray(), std::vector<ZRDownloadView::Transfer>{transfer});
    EXPECT_TRUE(first->runs("v1"));
}

TEST_F(DownloadEngineTest, IdsThatNameNoFileAreRefused) {
    for (const std::string id : {"../x", "a/b", "", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(screen->enqueueDownVideoModel(video(id, 0, addressOf("v"))));
        VideoListModel m;
        m.video_id = id;
        EXPECT_FALSE(screen->readyDownloadVideoModelWithVideoListModel(m));
    }
    EXPECT_TRUE(queue().empty());
    EXPECT_TRUE(made->empty());
    EXPECT_TRUE(logged("cache: no file can be named after the video id \"../x\""));

    // One stored by an older build: never asked for nor downloaded.
    store({video("../evil", 0, addressOf("v"))});
    screen->beginWaitingDownload();
    store({video("../evil", 1)});
    screen->beginWaitingDownload();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(addressRequests(), 0u);
    EXPECT_TRUE(made->empty());

    // An id with a dot is a file name like any other.
    store({});
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1.5", 0, addressOf("v1.5"))));
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(made->back()->targetPath(), DownloadFiles::downloadFolder() / "v1.5.mov");
    EXPECT_TRUE(made->back()->isExecuting());
}

// At launch no row is without its file and no file without its row: a row whose file went (a
// deletion the process did not finish) goes; a file of the folder without a row, also after the
// database was found damaged and made afresh, is recorded when it plays (with the queue's fields
// or the service's) and removed when it does not.
TEST_F(DownloadEngineTest, AtLaunchRowsWithoutFilesGoAndFilesWithoutRowsAreRecordedWhenTheyPlay) {
    const fs::path sample = fs::path(VELLORA_SOURCE_DIR) / "resources" / "sample-service" / "media" / "sample.mov";
    const auto launch = [&] {
        installation.release();
        engine = std::make_shared<DownloadEngine>();
        installation = ZRDownloadOperations::install(engine);
        engine->resumeAtLaunch();
        repliesOf(0);
    };
    foundation::Sandbox::setHome(home() / "damaged");
    foundation::UserDefaults::resetStandard();
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    const fs::path folder = DownloadFiles::downloadFolder();
    std::ofstream(foundation::Sandbox::documents() / "VlrLocalDB.db", std::ios::binary) << std::string(9000, '\x5a');
    fs::copy_file(sample, folder / "found.mov");
    fs::copy_file(sample, folder / "queued.mov");
    std::ofstream(folder / "junk.mov") << "not a movie";
    DownVideoModel queued = video("queued", 2, addressOf("queued"));
    queued.unit_id = "u7";
    queued.unit_name = "水";
    store({queued});
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest&) {
        return testsupport::ServiceReply{
            200, "text/html",
            Json{{"data", {{"download_url", addressOf("found")}, {"unit_id", "u8"}, {"unit_name", "空气"}}}}.dump()};
    });
    launch();

    const auto row = [](const std::string& id) -> std::optional<DownVideoModel> {
        for (const auto& v : DownloadedVideoDao().getDownloadedVideos().value_or(DownloadedVideoDao::Videos()))
            if (v.videoId == id) return v;
        return std::nullopt;
    };
    ASSERT_TRUE(row("found"));
    EXPECT_EQ(row("found")->unit_name, "空气");
    EXPECT_EQ(row("found")->downloadSize, static_cast<float>(fs::file_size(sample)));
    ASSERT_TRUE(row("queued"));
    EXPECT_EQ(row("queued")->unit_name, "水");
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(row("junk"));
    EXPECT_FALSE(fs::exists(folder / "junk.mov"));
    EXPECT_TRUE(fs::exists(folder / "found.mov"));
    EXPECT_TRUE(made->empty()) << "nothing is downloaded again";

    // The process ended while deleting: the row stayed, the file went.
    fs::remove(folder / "found.mov");
    launch();
    EXPECT_FALSE(row("found"));
    EXPECT_TRUE(row("queued"));
}

}  // namespace download_engine_test
