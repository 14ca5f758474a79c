// The downloading screen on the virtual clock with fake transfers, the download engine and the
// fake service's address replies: opening, the taps, success, failure and its reason, swipe
// deletion, progress, the row's sizes, and a queue that goes on whatever rows are in sight.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/DownloadingTableViewCell.h"
#include "download/DownloadingViewController.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadOperation.h"
#include "platform/ui/TableView.h"
#include "shell/ZRKeys.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/ScreenHarness.h"
#include "tests/harness/ThreadCpu.h"
#include "tests/harness/UnwritableDatabase.h"

namespace downloading_screen_test {

namespace fs = std::filesystem;
using foundation::Json;
using testsupport::FakeDownloadOperation;

constexpr char kAddressPath[] = "/video/get_download_url.aspx";
constexpr double kMB = 1024.0 * 1024.0;

std::string addressOf(const std::string& id) { return "http://127.0.0.1:9/files/" + id + ".mov"; }

DownVideoModel video(const std::string& id, std::int32_t state, bool withAddress) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "第" + id + "讲";
    m.videoSize = "12.5M";
    if (withAddress) m.videoUrl = addressOf(id);
    m.DStatus = state;
    return m;
}

class DownloadingScreenTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
            const Json body = Json::parse(r.body);
            return testsupport::ServiceReply{
                200, "text/html", Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}}}}.dump()};
        });
        finished = foundation::NotificationCenter::defaultCenter().addObserver(
            DownloadHasFinishedKey, [this](const foundation::Notification&) { ++notifications; });
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        installation.release();
    }

    // A fresh engine (with its own state) and queue, as after a restart, without reasons.
    void restart(const std::vector<DownVideoModel>& records) {
        foundation::UserDefaults::standard().removeObjectForKey(DownloadEngine::kReasonsKey);
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        service().clearRequests();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        Json queue = Json::array();
        for (const auto& r : records) queue.push_back(r.toFullDictionary());
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
    }
    std::shared_ptr<DownloadingViewController> open() {
        auto screen = showPushed(DownloadingViewController::createDownloadingView());
        advance(0.5);
        return screen;
    }

    static std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& e : DownloadQueue::storedJson()) out.push_back(e.value("videoId", ""));
        return out;
    }
    static std::vector<int> states() {
        std::vector<int> out;
        for (const auto& e : DownloadQueue::storedJson()) out.push_back(e.value("DStatus", -1));
        return out;
    }
    static std::shared_ptr<FakeDownloadOperation> transferOf(const std::string& id) {
        return std::dynamic_pointer_cast<FakeDownloadOperation>(
            DownloadEngine::installed()->internalState().transferForVideoId(id));
    }
    static std::vector<std::string> executing() {
        std::vector<std::string> out;
        auto& s = DownloadEngine::installed()->internalState();
        for (const auto& t : s.downOperateionArray())
            if (t->isExecuting()) out.push_back(s.videoIdOfTransfer(t));
        return out;
    }
    // The state text of each visible row, in order.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        auto* screen = topAs<DownloadingViewController>();
        if (!screen) return out;
        for (const auto& cell : screen->tableView()->visibleCells())
            out.push_back(std::static_pointer_cast<DownloadingTableViewCell>(cell)->downStatusLabel()->text());
        return out;
    }
    std::string sizeShown(DownloadingViewController& screen, std::int64_t row) {
        auto cell = screen.getCurrentCellWithSection_cellWithRow(0, row);
        return cell ? cell->downSizeLabel()->text() : "<not visible>";
    }
    std::vector<std::string> eventsSince(std::size_t from) {
        std::vector<std::string> out;
        const auto all = primaryEvents();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].kind == services::AnalyticsCall::Kind::Event) out.push_back(all[i].name);
        return out;
    }
    std::size_t addressRequests() { return requestsTo(kAddressPath).size(); }

    foundation::Installation installation;
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;
    foundation::ObserverToken finished;
    int notifications = 0;
};

// The head left downloading starts with its stored address; a later downloading entry waits for
// its turn; a paused entry gets no transfer until a tap.
TEST_F(DownloadingScreenTest, OpeningAfterARestartStartsTheHeadAndTheOtherEntriesWait) {
    restart({video("v1", 0, true), video("v2", 2, true), video("v3", 0, true), video("v4", 1, false)});
    auto screen = open();
    EXPECT_EQ(title(), "正在缓存");
    EXPECT_EQ(screen->tableView()->rowHeight(), 85);
    EXPECT_EQ(screen->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});
    EXPECT_EQ(transferOf("v1")->request().url, addressOf("v1"));
    EXPECT_FALSE(transferOf("v2"));
    EXPECT_FALSE(transferOf("v3")) << "a later downloading entry waits";
    EXPECT_EQ(shown(), (std::vector<std::string>{"缓存中", "暂停", "等待中", "等待中"}));
    EXPECT_EQ(states(), (std::vector<int>{0, 2, 1, 1}));
    EXPECT_EQ(addressRequests(), 0u);
}

TEST_F(DownloadingScreenTest, HeadTheEngineRunsKeepsItsOneTransferAndReportsToTheScreen) {
    restart({});
    auto base = show(std::make_shared<ZRBaseViewController>());
    ASSERT_TRUE(base->enqueueDownVideoModel(video("v1", 0, true)));
    ASSERT_EQ(made->size(), 1u);
    auto head = made->at(0);
    ASSERT_TRUE(head->isExecuting());

    auto screen = open();
    EXPECT_EQ(made->size(), 1u);
    EXPECT_EQ(DownloadEngine::installed()->internalState().downOperateionArray().size(), 1u);
    EXPECT_EQ(head->starts, 1);
    ASSERT_TRUE(head->hasProgressHandler());
    ASSERT_TRUE(
        head->deliverProgress(1, 1, 1, static_cast<std::int64_t>(2.5 * kMB), static_cast<std::int64_t>(10 * kMB)));
    EXPECT_EQ(sizeShown(*screen, 0), "2.5M/12.5M");
    ASSERT_TRUE(head->succeed());
    advance(0.5);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(notifications, 1);
}

TEST_F(DownloadingScreenTest, EntriesWithoutAddressesAskForTheFirstAndStartItAndAnEmptyQueueAsksNothing) {
    restart({});
    auto empty = open();
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(addressRequests(), 0u);

    restart({video("v1", 1, false), video("v2", 1, false)});
    auto screen = open();
    ASSERT_EQ(addressRequests(), 1u);
    EXPECT_EQ(bodiesTo(kAddressPath).at(0).value("video_id", ""), "v1");
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});
    EXPECT_EQ(transferOf("v1")->request().url, addressOf("v1"));
    EXPECT_EQ(DownloadQueue::storedJson()[0].value("videoUrl", ""), addressOf("v1"));
    EXPECT_EQ(states(), (std::vector<int>{0, 1}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"缓存中", "等待中"}));
}

// A row paused by a tap keeps showing the bytes its partial file holds of the length the reply
// announced, also for a video the service gave no size.
TEST_F(DownloadingScreenTest, APausedRowShowsTheBytesHeldOfTheAnnouncedLength) {
    DownVideoModel unsized = video("v1", 0, true);
    unsized.videoSize = "0";
    restart({unsized});
    auto screen = open();
    auto running = transferOf("v1");
    ASSERT_TRUE(running && running->isExecuting());
    fs::create_directories(running->temporaryPath().parent_path());
    std::ofstream(running->temporaryPath(), std::ios::binary) << std::string(static_cast<std::size_t>(1.5 * kMB), 'x');
    ASSERT_TRUE(
        running->deliverProgress(1, 1, 1, static_cast<std::int64_t>(1.5 * kMB), static_cast<std::int64_t>(6 * kMB)));
    EXPECT_EQ(sizeShown(*screen, 0), "1.5M/6.0M");
    tapRow(0);
    advance(0.5);
    EXPECT_EQ(shown(), std::vector<std::string>{"暂停"});
    EXPECT_EQ(sizeShown(*screen, 0), "1.5M/6.0M");
    EXPECT_EQ(DownloadQueue::storedJson()[0].value("downloadSize", 0.0), 1.5 * kMB);
}

TEST_F(DownloadingScreenTest, TapsPauseResumeAndStartRows) {
    struct Case {
        std::string name;
        std::vector<DownVideoModel> queue;
        bool offline;
        std::vector<std::int64_t> taps;
        std::vector<std::string> shown;
        std::vector<int> stored;
        std::vector<std::string> executing;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"offline", {video("v1", 0, true), video("v2", 1, true)}, true, {0}, {"缓存中", "等待中"}, {0, 1}, {"v1"}, {}},
        {"no transfer",
         {video("v1", 0, true), video("v2", 1, false)},
         false,
         {1},
         {"缓存中", "缓存中"},
         {0, 0},
         {"v1", "v2"},
         {}},
        {"running, the next waits",
         {video("v1", 0, true), video("v2", 1, true)},
         false,
         {0},
         {"暂停", "缓存中"},
         {2, 0},
         {"v2"},
         {"PauseDownloading"}},
        {"running, the next is paused",
         {video("v1", 0, true), video("v2", 2, true)},
         false,
         {0},
         {"暂停", "暂停"},
         {2, 2},
         {},
         {"PauseDownloading"}},
        {"running, the last row", {video("v1", 0, true)}, false, {0}, {"暂停"}, {2}, {}, {"PauseDownloading"}},
        // The stored queue has the resumed video downloading, as its transfer is.
        {"paused, resumed",
         {video("v1", 0, true)},
         false,
         {0, 0},
         {"缓存中"},
         {0},
         {"v1"},
         {"PauseDownloading", "StartDownloading"}},
        {"ready, started",
         {video("v1", 0, true), video("v2", 2, true)},
         false,
         {1},
         {"缓存中", "缓存中"},
         {0, 0},
         {"v1", "v2"},
         {"StartDownloading"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.queue);
        open();
        if (c.offline) foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
        const std::size_t before = primaryEvents().size();
        for (auto row : c.taps) {
            tapRow(row);
            advance(0.5);
        }
        if (c.offline) {
            EXPECT_EQ(toast(), "没有网络连接");
        }
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(states(), c.stored);
        EXPECT_EQ(executing(), c.executing);
        EXPECT_EQ(eventsSince(before), c.events);
        for (const auto& t : *made) EXPECT_LE(t->starts, 1) << "no transfer starts twice";
        advance(2);
    }
}

// A transfer holds no screen: the popped screen goes while its rows' transfers run on, and their
// ends still reach the queue.
TEST_F(DownloadingScreenTest, SuccessRemovesItsOwnRowWhileAnotherRunsAndAPoppedScreenIsFreed) {
    restart({video("v1", 0, true), video("v2", 2, true), video("v3", 2, true)});
    auto screen = open();
    tapRow(2);
    advance(0.5);
    ASSERT_EQ(executing(), (std::vector<std::string>{"v1", "v3"}));
    auto third = transferOf("v3");

    ASSERT_TRUE(transferOf("v1")->succeed());
    advance(0.5);
    EXPECT_EQ(ids(), (std::vector<std::string>{"v2", "v3"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"暂停", "缓存中"})) << "a paused next row does not start";
    EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
    EXPECT_FALSE(DownloadEngine::installed()->internalState().transferForVideoId("v1"));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(executing(), std::vector<std::string>{"v3"});
    bool logged = false;
    for (const auto& line : logLines()) logged |= line.rfind("Successfully downloaded file to ", 0) == 0;
    EXPECT_TRUE(logged);

    ASSERT_TRUE(third->deliverProgress(1, 1, 1, static_cast<std::int64_t>(5 * kMB), 0));
    EXPECT_EQ(sizeShown(*screen, 1), "5.0M/12.5M") << "progress finds the row where it stands now";

    const std::weak_ptr<DownloadingViewController> weak = screen;
    screen.reset();
    back();
    settle();
    EXPECT_TRUE(weak.expired()) << "no transfer keeps the screen";
    ASSERT_TRUE(third->isExecuting());
    ASSERT_TRUE(third->succeed());
    advance(0.5);
    EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
    EXPECT_EQ(notifications, 2);
}

// A loss of the network holds the whole queue without pausing it; the network back, the
// interrupted video starts again by itself.
TEST_F(DownloadingScreenTest, SuccessStartsAWaitingNextRowAndTheNetworkBackResumesAnInterruptedOne) {
    restart({video("v1", 0, true), video("v2", 1, false)});
    open();
    ASSERT_TRUE(transferOf("v1")->succeed());
    advance(0.5);
    EXPECT_EQ(bodiesTo(kAddressPath).at(0).value("video_id", ""), "v2");
    EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
    EXPECT_EQ(states(), std::vector<int>{0});
    auto failing = transferOf("v2");
    ASSERT_TRUE(failing && failing->isExecuting());

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    ASSERT_TRUE(failing->fail({"net.transport", 6, "Could not resolve host"}));
    advance(60);
    EXPECT_EQ(shown(), std::vector<std::string>{"等待中"});
    EXPECT_EQ(sizeShown(*topAs<DownloadingViewController>(), 0), "0.0M/12.5M") << "no reason of its own";
    EXPECT_EQ(states(), std::vector<int>{1});
    EXPECT_TRUE(executing().empty());
    EXPECT_EQ(made->size(), 2u) << "nothing is tried without a network";

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    advance(0.5);
    EXPECT_EQ(executing(), std::vector<std::string>{"v2"});
    EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
}

// After a success the first waiting row starts, past paused rows, once nothing else runs.
TEST_F(DownloadingScreenTest, SuccessStartsTheFirstWaitingRowWhenNothingElseRuns) {
    struct Case {
        std::string name;
        std::vector<DownVideoModel> queue;
        std::vector<std::int64_t> taps;               // before v1 succeeds
        std::vector<DownVideoModel> storedByAnother;  // the stored queue written meanwhile by another writer
        std::vector<std::string> shown;
        std::vector<int> stored;
        std::vector<std::string> executing;
    };
    const Case cases[] = {
        {"the next waits, another row downloads",
         {video("v1", 0, true), video("v2", 1, true), video("v3", 2, true)},
         {2},
         {},
         {"等待中", "缓存中"},
         {1, 0},
         {"v3"}},
        {"the next is paused, a later one waits",
         {video("v1", 0, true), video("v2", 2, true), video("v3", 1, true)},
         {},
         {},
         {"暂停", "缓存中"},
         {2, 0},
         {"v3"}},
        {"the finished video left the stored queue meanwhile",
         {video("v1", 0, true), video("v2", 1, false)},
         {},
         {video("v2", 1, false)},
         {"缓存中"},
         {0},
         {"v2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.queue);
        notifications = 0;
        auto screen = open();
        for (auto row : c.taps) {
            tapRow(row);
            advance(0.5);
        }
        if (!c.storedByAnother.empty()) {
            Json stored = Json::array();
            for (const auto& r : c.storedByAnother) stored.push_back(r.toFullDictionary());
            foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, stored);
        }
        ASSERT_TRUE(transferOf("v1")->succeed());
        advance(0.5);
        EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(c.queue.size() - 1));
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(states(), c.stored);
        EXPECT_EQ(executing(), c.executing);
        back();
        advance(1);
        EXPECT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid("v1"));
    }
}

TEST_F(DownloadingScreenTest, RefusedInsertFinishesAStoredVideoAndPausesOnABrokenDatabase) {
    const fs::path db = foundation::Sandbox::documents() / "VlrLocalDB.db";
    for (bool rowExists : {true, false}) {
        SCOPED_TRACE(rowExists ? "already a row" : "broken database");
        restart({video("v1", 0, true)});
        notifications = 0;
        fs::remove_all(db);
        open();
        if (rowExists) {
            ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(video("v1", 0, true)));
        } else {
            ASSERT_TRUE(testsupport::makeUnwritableDatabase(db));  // nothing can be written
        }
        ASSERT_TRUE(transferOf("v1")->succeed());
        advance(0.5);
        EXPECT_EQ(notifications, rowExists ? 1 : 0);
        EXPECT_EQ(ids(), rowExists ? std::vector<std::string>{} : std::vector<std::string>{"v1"});
        EXPECT_EQ(shown(), rowExists ? std::vector<std::string>{} : std::vector<std::string>{"暂停"});
        if (!rowExists) {
            EXPECT_FALSE(transferOf("v1")) << "a tap tries again";
        }
        fs::remove_all(db);
    }
}

// The next waiting row takes the deleted downloading row's turn, as after a pause.
TEST_F(DownloadingScreenTest, SwipeDeletesTheRunningRowWithItsPartialFileAndTheWaitingRowStarts) {
    restart({video("v1", 0, true), video("v2", 1, true)});
    auto screen = open();
    auto running = transferOf("v1");
    fs::create_directories(running->temporaryPath().parent_path());
    std::ofstream(running->temporaryPath()) << "partial";
    const std::size_t before = primaryEvents().size();

    auto& table = *screen->tableView();
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(table.confirmSwipeDeletion());
    advance(1);
    EXPECT_EQ(running->cancels, 1);
    EXPECT_FALSE(fs::exists(running->temporaryPath()));
    EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
    EXPECT_EQ(states(), std::vector<int>{0});
    EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
    EXPECT_EQ(executing(), std::vector<std::string>{"v2"})
        << "the cancelled transfer's failure makes no fresh one; the waiting row starts";
    EXPECT_EQ(DownloadEngine::installed()->internalState().downOperateionArray().size(), 1u);
    EXPECT_EQ(eventsSince(before), std::vector<std::string>{"DeleteDownloading"});
}

// A failed address request leaves the row waiting, not shown downloading with nothing running;
// the address is asked for again after a wait.
TEST_F(DownloadingScreenTest, AFailedAddressIsAskedForAgainAfterAWait) {
    restart({video("v1", 0, true), video("v2", 1, false)});
    open();
    service().setReply(kAddressPath, {503, "text/html", ""});
    ASSERT_TRUE(transferOf("v1")->succeed());
    advance(0.5);
    EXPECT_EQ(shown(), std::vector<std::string>{"等待中"});
    EXPECT_EQ(states(), std::vector<int>{1});
    EXPECT_TRUE(executing().empty());
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
        const Json body = Json::parse(r.body);
        return testsupport::ServiceReply{
            200, "text/html", Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}}}}.dump()};
    });
    advance(5);
    EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
    EXPECT_EQ(executing(), std::vector<std::string>{"v2"});
}

// A video queued from the video page after the screen opened has no row; it still goes next once
// the screen's rows are done.
TEST_F(DownloadingScreenTest, AVideoQueuedAfterOpeningStartsWhenTheRowsAreDone) {
    restart({video("v1", 0, true)});
    open();
    auto page = std::make_shared<ZRBaseViewController>();
    page->view();
    ASSERT_TRUE(page->enqueueDownVideoModel(video("n1", 0, true)));
    EXPECT_EQ(states(), (std::vector<int>{0, 1}));
    ASSERT_TRUE(transferOf("v1")->succeed());
    advance(0.5);
    EXPECT_EQ(ids(), std::vector<std::string>{"n1"});
    EXPECT_EQ(executing(), std::vector<std::string>{"n1"});
    EXPECT_EQ(states(), std::vector<int>{0});
}

// Opening the screen on a long queue makes each transfer in constant time: 10^4 paused videos,
// each given its transfer, take well under a second of the main thread (a cost that grew with the
// queue took minutes; the benchmark bench_download_flow times it). The bound leaves room for a
// busy machine, and for the sanitizers, which slow every step several times.
constexpr double kOpeningCpuBound = 1.0 * testsupport::kCpuBoundScale;

TEST_F(DownloadingScreenTest, OpeningOnTenThousandPausedVideosIsQuick) {
    // Paused videos get no transfer until a tap; the engine still reads the whole queue.
    std::vector<DownVideoModel> queue;
    for (int i = 0; i < 10000; ++i) queue.push_back(video("v" + std::to_string(i), 2, true));
    restart(queue);
    waitForReplies();  // the store takes the queue, as the application found it at its start
    const double before = testsupport::threadCpuSeconds();
    auto screen = open();
    const double cpu = testsupport::threadCpuSeconds() - before;
    EXPECT_TRUE(DownloadEngine::installed()->internalState().downOperateionArray().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 10000);
    EXPECT_LT(cpu, kOpeningCpuBound) << "seconds of CPU";
}

TEST_F(DownloadingScreenTest, ProgressOfARowOffScreenIsShownOnceItComesIntoSight) {
    std::vector<DownVideoModel> queue{video("v0", 0, true)};
    for (int i = 1; i < 12; ++i) queue.push_back(video("v" + std::to_string(i), 1, false));
    restart(queue);
    auto screen = open();
    auto& table = *screen->tableView();
    table.scrollToRowAtIndexPath({0, 11}, ui::TableViewScrollPosition::Bottom, false);
    advance(0.1);
    ASSERT_FALSE(screen->getCurrentCellWithSection_cellWithRow(0, 0));

    ASSERT_TRUE(transferOf("v0")->deliverProgress(1, 1, 1, static_cast<std::int64_t>(3 * kMB), 0));
    EXPECT_EQ(DownloadQueue::storedJson()[0].value("downloadSize", -1.0), 0) << "not saved";

    table.scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    advance(0.1);
    EXPECT_EQ(sizeShown(*screen, 0), "3.0M/12.5M");
    EXPECT_EQ(transferOf("v0")->starts, 1);
}

// A row shows the bytes its partial file holds once the transfer stopped: none after a failure
// that deleted it (a refused range), all of them after a stay in the background, which keeps it.
// Neither is the student's pause: the row waits for its next try.
TEST_F(DownloadingScreenTest, ARowShowsTheBytesItsPartialFileHoldsOnceTheTransferStopped) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "refused range");
        restart({video("v1", 0, true)});
        auto screen = open();
        auto running = transferOf("v1");
        ASSERT_TRUE(running && running->isExecuting());
        fs::create_directories(running->temporaryPath().parent_path());
        std::ofstream(running->temporaryPath(), std::ios::binary) << std::string(static_cast<std::size_t>(kMB), 'x');
        ASSERT_TRUE(running->deliverProgress(1, 1, 1, static_cast<std::int64_t>(kMB), 0));
        EXPECT_EQ(sizeShown(*screen, 0), "1.0M/12.5M");
        if (background) {
            ZRDownloadOperations::installed()->stopTransfers();
            foundation::Sandbox::clearTmp();
            foundation::NotificationCenter::defaultCenter().post(AppDidEnterBackgroundKey);
        } else {
            fs::remove(running->temporaryPath());  // as the real transfer does on a 416
            ASSERT_TRUE(running->fail({net::kDownloadErrorDomain, net::kDownloadRangeNotSatisfiable, "range"}));
        }
        advance(0.5);
        EXPECT_EQ(sizeShown(*screen, 0), background ? "1.0M/12.5M" : "0.0M/12.5M");
        EXPECT_EQ(shown(), std::vector<std::string>{"等待中"});
        back();
        settle();
        fs::remove(running->temporaryPath());
    }
}

// A transfer refused as not a video (a page in its place, a file the check refuses) leaves its row
// paused with the reason, also when the screen opens again; a tap starts the row again without it,
// and another failure shows none.
TEST_F(DownloadingScreenTest, ARefusedFileShowsTheReasonOnThePausedRowUntilATapStartsItAgain) {
    restart({video("v1", 0, true), video("v2", 2, true)});
    auto screen = open();
    ASSERT_TRUE(transferOf("v1")->fail(
        {net::kDownloadErrorDomain, net::kDownloadRefused, "the reply is text/html, not the file"}));
    advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"暂停", "暂停"}));
    EXPECT_EQ(states(), (std::vector<int>{2, 2}));
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M 文件无效");
    EXPECT_EQ(sizeShown(*screen, 1), "0.0M/12.5M") << "a paused row that was not refused";
    bool logged = false;
    for (const auto& line : logLines()) logged |= line == "Error: the reply is text/html, not the file";
    EXPECT_TRUE(logged);

    back();
    advance(1);
    screen = open();
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M 文件无效");
    const auto label = screen->getCurrentCellWithSection_cellWithRow(0, 0)->downSizeLabel();
    EXPECT_LE(label->intrinsicContentSize().width, label->frame().width) << "the line is not cut";

    tapRow(0);
    advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"缓存中", "暂停"}));
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M");
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});

    ASSERT_TRUE(transferOf("v1")->fail({"net.transport", 28, "Timeout was reached"}));
    advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"等待中", "暂停"}));
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M");
}

// The background keeps a paused video's partial file: its row and the queue keep their bytes.
TEST_F(DownloadingScreenTest, APausedRowKeepsItsBytesAfterTheBackground) {
    DownVideoModel paused = video("v1", 2, true);
    paused.downloadSize = 5320;
    restart({paused});
    auto screen = open();
    ZRDownloadOperations::installed()->stopTransfers();
    foundation::NotificationCenter::defaultCenter().post(AppDidEnterBackgroundKey);
    advance(0.5);
    EXPECT_EQ(DownloadQueue::storedJson()[0].value("downloadSize", -1.0), 5320);
    EXPECT_EQ(screen->downVideoModelArray()[0].downloadSize, 5320);
    EXPECT_EQ(shown(), std::vector<std::string>{"暂停"});
}

// A stored queue with a video twice (an earlier version's or a damaged file): each row is one
// video's, so a tap and a deletion act on the row's own video.
TEST_F(DownloadingScreenTest, AVideoStoredTwiceIsReadOnceSoEachRowActsOnItsOwnVideo) {
    restart({});
    foundation::UserDefaults::resetStandard();  // writes what it holds
    const fs::path file = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    Json stored = Json::object();
    if (fs::exists(file)) stored = Json::parse(std::ifstream(file));
    DownVideoModel again = video("v1", 2, true);
    again.videoTitle = "重复的一条";
    stored[DownloadQueue::kStorageKey] = Json::array(
        {video("v1", 0, true).toFullDictionary(), again.toFullDictionary(), video("v2", 2, true).toFullDictionary()});
    std::ofstream(file) << stored.dump();

    auto screen = open();
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->downVideoModelArray()[1].videoId, "v2");
    bool logged = false;
    for (const auto& line : logLines()) logged |= line == "download queue: a second record of the video v1 dropped";
    EXPECT_TRUE(logged);

    tapRow(1);  // v2's ready transfer starts; v1 runs on
    advance(0.5);
    EXPECT_EQ(executing(), (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"缓存中", "缓存中"}));

    auto& table = *screen->tableView();
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 1}));
    ASSERT_TRUE(table.confirmSwipeDeletion());
    advance(1);
    EXPECT_EQ(ids(), std::vector<std::string>{"v1"});
    EXPECT_EQ(DownloadQueue::storedJson()[0].value("videoTitle", ""), "第v1讲");
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});
}

// The queue goes on whatever rows are in sight: nine videos queued from the video page, the
// screen scrolled to its end before the first finishes, every one is stored in turn.
TEST_F(DownloadingScreenTest, NineQueuedVideosAllFinishWhileTheScreenIsScrolledAway) {
    restart({});
    auto page = show(std::make_shared<ZRBaseViewController>());
    for (int i = 1; i <= 9; ++i) ASSERT_TRUE(page->enqueueDownVideoModel(video("v" + std::to_string(i), 0, true)));
    auto screen = open();
    auto& table = *screen->tableView();
    table.scrollToRowAtIndexPath({0, 8}, ui::TableViewScrollPosition::Bottom, false);
    advance(0.1);
    ASSERT_FALSE(screen->getCurrentCellWithSection_cellWithRow(0, 0));
    for (int i = 1; i <= 9; ++i) {
        const std::string id = "v" + std::to_string(i);
        SCOPED_TRACE(id);
        ASSERT_EQ(executing(), std::vector<std::string>{id});
        ASSERT_TRUE(transferOf(id)->succeed());
        advance(0.5);
    }
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(notifications, 9);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v" + std::to_string(i)));
}

// A video that fails for a reason of its own stands paused with the reason on its row and the
// next waiting video starts; one the server failed waits for its next try while the next starts.
TEST_F(DownloadingScreenTest, AVideosOwnFailureSetsItAsideWithItsReasonAndTheNextStarts) {
    struct Case {
        std::string name;
        foundation::Error error;
        std::string reason;  // "" none: tried again
    };
    const Case cases[] = {
        {"not found", {net::kDownloadErrorDomain, net::kDownloadHttpStatus, "HTTP status 404"}, "地址无效"},
        {"a page",
         {net::kDownloadErrorDomain, net::kDownloadRefused, "the reply is text/html, not the file"},
         "文件无效"},
        {"a full disk", {net::kDownloadErrorDomain, net::kDownloadFileError, "cannot write x"}, "空间不足"},
        {"a refused address", {"net.transport", 1, "Protocol \"file\" not supported"}, "地址无效"},
        {"server error", {net::kDownloadErrorDomain, net::kDownloadHttpStatus, "HTTP status 500"}, ""},
        {"a reset connection", {"net.transport", 56, "Connection reset by peer"}, ""},
        {"a silent server", {"net.transport", 28, "Timeout was reached"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart({video("v1", 0, true), video("v2", 1, true)});
        auto screen = open();
        ASSERT_TRUE(transferOf("v1")->fail(c.error));
        advance(0.5);
        EXPECT_EQ(sizeShown(*screen, 0), c.reason.empty() ? "0.0M/12.5M" : "0.0M/12.5M " + c.reason);
        EXPECT_EQ(shown(), (std::vector<std::string>{c.reason.empty() ? "等待中" : "暂停", "缓存中"}));
        EXPECT_EQ(executing(), std::vector<std::string>{"v2"});
        back();
        settle();
    }
}

// The server's failures are tried again after growing waits; after the last the row stands
// paused with the reason until a tap. A transfer that receives nothing ends after a minute.
TEST_F(DownloadingScreenTest, AServerFailureIsTriedAgainAfterGrowingWaitsThenPausedWithItsReason) {
    restart({video("v1", 0, true)});
    auto screen = open();
    EXPECT_EQ(transferOf("v1")->request().timeout, 60);
    const foundation::Error serverError{net::kDownloadErrorDomain, net::kDownloadHttpStatus, "HTTP status 503"};
    for (const double wait : {5.0, 30.0, 120.0}) {
        SCOPED_TRACE(wait);
        auto running = transferOf("v1");
        ASSERT_TRUE(running && running->isExecuting());
        ASSERT_TRUE(running->fail(serverError));
        advance(wait - 0.5);
        EXPECT_EQ(shown(), std::vector<std::string>{"等待中"});
        EXPECT_TRUE(executing().empty());
        advance(1);
        EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
    }
    ASSERT_TRUE(transferOf("v1")->fail(serverError));
    advance(600);
    EXPECT_EQ(shown(), std::vector<std::string>{"暂停"});
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M 服务器错误");
    EXPECT_EQ(states(), std::vector<int>{2});
    EXPECT_EQ(made->size(), 4u);

    tapRow(0);
    advance(0.5);
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M");
}

// The background interrupts the running video and the foreground starts it again; the student's
// pause stays, across a restart too, and the reason of a failed video is shown after a restart.
TEST_F(DownloadingScreenTest, TheForegroundAndARestartResumeWhatWasInterruptedNotWhatTheStudentPaused) {
    restart({video("v1", 0, true), video("v2", 1, true), video("v3", 1, true)});
    auto screen = open();
    ZRDownloadOperations::installed()->stopTransfers();
    foundation::NotificationCenter::defaultCenter().post(AppDidEnterBackgroundKey);
    advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"等待中", "等待中", "等待中"}));
    EXPECT_TRUE(executing().empty());
    foundation::NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
    advance(0.5);
    EXPECT_EQ(executing(), std::vector<std::string>{"v1"});

    tapRow(0);  // the student's pause: v2 goes
    advance(0.5);
    ASSERT_TRUE(transferOf("v2")->fail({net::kDownloadErrorDomain, net::kDownloadRefused, "the file is refused"}));
    advance(0.5);
    EXPECT_EQ(executing(), std::vector<std::string>{"v3"});
    back();
    settle();

    // The process ends while v3 downloads; the next start takes it up again.
    const Json stored = DownloadQueue::storedJson();
    screen.reset();
    made = FakeDownloadOperation::installMaker();
    installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, stored);
    ZRDownloadOperations::installed()->beginWaitingDownload();  // as the application at its start
    advance(0.5);
    EXPECT_EQ(executing(), std::vector<std::string>{"v3"});
    screen = open();
    EXPECT_EQ(shown(), (std::vector<std::string>{"暂停", "暂停", "缓存中"}));
    EXPECT_EQ(sizeShown(*screen, 0), "0.0M/12.5M");
    EXPECT_EQ(sizeShown(*screen, 1), "0.0M/12.5M 文件无效");
}

// A row waiting for its next try holds nothing back, and once deleted it is not tried again; a
// deleted paused row is gone with its reason.
TEST_F(DownloadingScreenTest, DeletingAFailedRowLeavesNoTryAndNoReason) {
    restart({video("v1", 0, true), video("v2", 1, true), video("v3", 1, true)});
    auto screen = open();
    ASSERT_TRUE(transferOf("v1")->fail({"net.transport", 56, "Connection reset by peer"}));
    advance(0.5);
    ASSERT_EQ(executing(), std::vector<std::string>{"v2"});
    ASSERT_TRUE(transferOf("v2")->fail({net::kDownloadErrorDomain, net::kDownloadHttpStatus, "HTTP status 404"}));
    advance(0.5);
    ASSERT_EQ(executing(), std::vector<std::string>{"v3"});
    auto& table = *screen->tableView();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 0}));
        ASSERT_TRUE(table.confirmSwipeDeletion());
        advance(1);
    }
    EXPECT_EQ(ids(), std::vector<std::string>{"v3"});
    EXPECT_EQ(shown(), std::vector<std::string>{"缓存中"});
    advance(10);
    EXPECT_EQ(executing(), std::vector<std::string>{"v3"});
    EXPECT_EQ(made->size(), 3u) << "no try of the deleted video";
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(DownloadEngine::kReasonsKey));
}

// A complete file moved while its transfer was being stopped (a pause, the background) is
// recorded a moment later; one found at the next start is recorded without a transfer, and a file
// of no queued or stored video that does not play is removed.
TEST_F(DownloadingScreenTest, AFileMovedAfterItsTransferStoppedIsRecorded) {
    const fs::path sample = fs::path(VELLORA_SOURCE_DIR) / "resources" / "sample-service" / "media" / "sample.mov";
    const auto moved = [&](const std::string& id) {
        ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
        fs::copy_file(sample, DownloadFiles::downloadFolder() / (id + ".mov"), fs::copy_options::overwrite_existing);
    };
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "pause");
        restart({video("v1", 0, true), video("v2", 2, true)});
        notifications = 0;
        auto screen = open();
        ASSERT_EQ(executing(), std::vector<std::string>{"v1"});
        if (background) {
            ZRDownloadOperations::installed()->stopTransfers();
        } else {
            tapRow(0);
        }
        moved("v1");  // the move under way when the stop came
        advance(1.5);
        EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
        EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
        EXPECT_EQ(shown(), std::vector<std::string>{"暂停"});
        EXPECT_EQ(notifications, 1);
        back();
        settle();
        EXPECT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid("v1"));
        fs::remove(DownloadFiles::downloadFolder() / "v1.mov");
    }

    // The next start: v1's file is complete, o1's is an older version's, x's is nobody's and no video.
    restart({video("v1", 0, true), video("v2", 1, true)});
    moved("v1");
    std::ofstream(DownloadFiles::downloadFolder() / "x.mov") << "not a movie";
    moved("o1");
    foundation::UserDefaults::standard().setObject(downloadFinishedKey, Json::array({Json{{"videoId", "o1"}}}));
    ZRDownloadOperations::installed()->resumeAtLaunch();
    advance(0.5);
    EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
    EXPECT_EQ(ids(), std::vector<std::string>{"v2"});
    EXPECT_EQ(executing(), std::vector<std::string>{"v2"});
    EXPECT_FALSE(fs::exists(DownloadFiles::downloadFolder() / "x.mov"));
    EXPECT_TRUE(fs::exists(DownloadFiles::downloadFolder() / "o1.mov"));
    ASSERT_EQ(made->size(), 1u) << "none for v1";
}

// Deleting a row whose file was moved after its pause removes the file with it.
TEST_F(DownloadingScreenTest, DeletingARowRemovesAFileItsStoppedTransferMoved) {
    restart({video("v1", 0, true)});
    auto screen = open();
    tapRow(0);
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    std::ofstream(DownloadFiles::downloadFolder() / "v1.mov") << "the whole file";
    auto& table = *screen->tableView();
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(table.confirmSwipeDeletion());
    advance(2);
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(fs::exists(DownloadFiles::downloadFolder() / "v1.mov"));
    EXPECT_FALSE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
}

TEST(DownloadingTableViewCellTest, SizesFromTheSizeTextOrTheKnownLength) {
    struct Case {
        std::string videoSize;
        std::int64_t knownLength;
        std::string text;
        float progress;
    };
    const auto mb = [](double m) { return static_cast<std::int64_t>(m * kMB); };
    const Case cases[] = {
        {"12.5M", 0, "5.0M/12.5M", 0.4f},  {"12.5M", mb(20), "5.0M/12.5M", 0.4f}, {"", 0, "5.0M/0.0M", 0},
        {"", mb(20), "5.0M/20.0M", 0.25f}, {"0.0M", 0, "5.0M/0.0M", 0},           {"0.0M", mb(20), "5.0M/20.0M", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.videoSize + "\" known " + std::to_string(c.knownLength));
        DownloadingTableViewCell cell;
        DownVideoModel model = video("v1", 0, true);
        model.videoSize = c.videoSize;
        model.downloadSize = static_cast<float>(5 * kMB);
        cell.reloadDataWithVideoModel(model, c.knownLength);
        EXPECT_EQ(cell.downSizeLabel()->text(), c.text);
        EXPECT_FLOAT_EQ(cell.downProgressView()->progress(), c.progress);
    }
    DownloadingTableViewCell cell;
    DownVideoModel model = video("v1", 7, true);
    model.videoImage = "nil";
    model.videoTitle = std::string(60, 'x');
    cell.reloadDataWithVideoModel(model);
    EXPECT_EQ(cell.playVideoButton()->imageURLForState(ui::ControlState::Normal), "nil");
    EXPECT_TRUE(cell.playVideoButton()->currentImage()) << "the placeholder stays";
    EXPECT_EQ(cell.videoTitleLabel()->frame().width, 140);
    EXPECT_LE(cell.videoTitleLabel()->frame().height, 35);
}

}  // namespace downloading_screen_test
