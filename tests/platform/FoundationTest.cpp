/*
 * Tests the foundation layer: run loop, timers, notifications, defaults store, sandbox, device
 * identifier and text helpers. The fixture resets the process state, puts the main loop on its
 * virtual clock and points the sandbox at a new temporary folder, because the tests share
 * singletons. Virtual time then moves when a test calls advance; tests that switch to the real or
 * the skipping clock end by calling resetVirtual. The defaults tests call resetStandard to drop
 * the store, so that the next standard() reads the file again. The ExpandTest, Utf16Test and
 * ClassNameTest cases need no sandbox or loop and do without the fixture.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <regex>
#include <thread>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/ClassName.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/WatchedFifo.h"

namespace outer::inner {
// Subjects for ClassNameTest at the end of the file. They stand outside foundation_test so that
// their qualified names hold exactly the namespaces the test expects to see dropped or kept.
struct Item {};
template <class T>
struct Box {};
}  // namespace outer::inner
struct TopLevelThing {};

namespace foundation_test {

namespace fs = std::filesystem;

using foundation::Json;
using foundation::RunLoop;
using foundation::Timer;

// Gives a test a private home folder and a virtual clock, and takes both away again afterwards.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What an earlier test left goes first and setHome comes last, so that a store opened in
        // the test's body works in the new folder.
        foundation::ProcessState::resetAll();
        RunLoop::main().resetVirtual();
        // mkdtemp writes the final name over the six X characters in place, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/vellora-foundation-XXXXXX";
        home_ = mkdtemp(pattern);
        foundation::Sandbox::setHome(home_);
    }
    void TearDown() override {
        // Reset while the folder still exists, since a store with unsaved changes may write them
        // as it closes.
        foundation::ProcessState::resetAll();
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    // The virtual clock's reading right after resetVirtual; expected times are written as this
    // plus the seconds advanced.
    double t0() const { return RunLoop::kDefaultVirtualStart; }
    fs::path home_;
};

// A post is due at once, so "now" runs first though it was queued last, and the two tasks due at 2
// keep their posting order.
TEST_F(FoundationTest, TasksRunByDueTimeThenPostingOrder) {
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    loop.schedule(2.0, [&] { order.push_back("b@2"); });
    loop.schedule(1.0, [&] { order.push_back("a@1"); });
    loop.schedule(2.0, [&] { order.push_back("c@2"); });
    loop.post([&] { order.push_back("now"); });
    // Ends between the due times 1 and 2, which leaves two of the four tasks pending.
    loop.advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@1"}));
    EXPECT_DOUBLE_EQ(loop.now(), t0() + 1.5);
    EXPECT_EQ(loop.pendingCount(), 2u);
    // 1.5 + 0.5 reaches 2.0 exactly: a task due at the very end of an advance still runs in it.
    loop.advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@1", "b@2", "c@2"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// The clock stops at a task's due time while that task runs, and does not jump straight to the end
// of the advance. The inner task is therefore counted from 1.0, comes due at 1.5 and still runs
// within the same call.
TEST_F(FoundationTest, ClockMovesTaskByTaskDuringAdvance) {
    auto& loop = RunLoop::main();
    std::vector<double> seen;
    loop.schedule(1.0, [&] {
        seen.push_back(loop.now());
        loop.schedule(0.5, [&] { seen.push_back(loop.now()); });
    });
    loop.advance(3.0);
    // An assertion and not an expectation, because the lines below index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], t0() + 1.0);
    EXPECT_DOUBLE_EQ(seen[1], t0() + 1.5);
}

TEST_F(FoundationTest, PostsFromOtherThreadsRunOnTheLoop) {
    auto& loop = RunLoop::main();
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    // A plain bool is enough: the posted task sets it on this thread, inside runUntil, where the
    // condition reads it too.
    bool done = false;
    std::thread t([&] {
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
    });
    // The thread may post before or after the loop starts waiting; the 5 seconds are real time and
    // bound the wait if the post does not arrive.
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5.0));
    t.join();
    EXPECT_EQ(ranOn, mainId);
}

TEST_F(FoundationTest, HeldPostsFromOtherThreadsWaitForRunUntil) {
    auto& loop = RunLoop::main();
    loop.holdPostsFromOtherThreads(true);
    std::vector<std::string> order;
    std::thread t([&] { loop.post([&] { order.push_back("other thread"); }); });
    // Joined before the loop runs, so the post is certainly queued; its absence below is then due
    // to the hold and not to a slow thread.
    t.join();
    loop.post([&] {
        order.push_back("own");
        loop.post([&] { order.push_back("own, posted by own"); });
    });
    // Neither runUntilIdle nor advance lets held posts in. Posts made by the loop's own thread are
    // not held, the nested one included.
    loop.runUntilIdle();
    loop.advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"own", "own, posted by own"}));
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 5.0));
    EXPECT_EQ(order.back(), "other thread");

    loop.resetVirtual();  // lifts the hold
    order.clear();
    std::thread u([&] { loop.post([&] { order.push_back("other thread"); }); });
    // Joined first again, so that one runUntilIdle is certain to find the post.
    u.join();
    loop.runUntilIdle();
    EXPECT_EQ(order, std::vector<std::string>{"other thread"});
}

TEST_F(FoundationTest, RepeatingTimerKeepsPeriodAndStopsWhenInvalidated) {
    int fires = 0;
    // Fires at 1, 2 and 3 seconds, then stops itself from inside its own callback; the other seven
    // seconds of the advance add nothing.
    auto timer = Timer::scheduledTimer(1.0, true, [&](Timer& t) {
        if (++fires == 3) t.invalidate();
    });
    RunLoop::main().advance(10.0);
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(timer->isValid());
    // The timer invalidated while firing has not queued its next firing.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(FoundationTest, MovedFireDatesPauseAndResume) {
    auto& loop = RunLoop::main();
    std::vector<double> fires;
    // Times are kept relative to the start, so they read as seconds since the test began.
    auto timer = Timer::scheduledTimer(4.0, true, [&](Timer&) { fires.push_back(loop.now() - t0()); });
    loop.advance(1.0);
    // Paused at 1, before its first firing at 4. The timer stays valid, which is why it can be
    // resumed later.
    timer->pauseTimer();
    loop.advance(100.0);
    EXPECT_TRUE(fires.empty());
    timer->resumeTimerAfterTimeInterval(2.0);  // fires at 103, then keeps its 4 s period
    // The clock stands at 101, so the timer fires at 101 + 2 = 103 and at 103 + 4 = 107, where the
    // advance ends.
    loop.advance(6.0);
    EXPECT_EQ(fires, (std::vector<double>{103.0, 107.0}));
    // Resuming makes the timer due at once: it fires again at 107 from runUntilIdle, without the
    // clock moving.
    timer->resumeTimer();
    loop.runUntilIdle();
    EXPECT_EQ(fires.size(), 3u);
    EXPECT_DOUBLE_EQ(fires.back(), 107.0);
    // setFireDate takes a time on the loop's clock and not a span: 107 + 0.5 = 107.5.
    timer->setFireDate(loop.now() + 0.5);
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(fires.back(), 107.5);
    timer->invalidate();
    timer->pauseTimer();  // no effect on a stopped timer
    timer->resumeTimer();
    // At a 4 second period these 50 seconds would hold a dozen firings if either call had revived
    // the timer.
    loop.advance(50);
    EXPECT_EQ(fires.size(), 4u);
}

// CPU time of the calling thread, which hardly grows while the thread sleeps and grows about as
// fast as real time while it spins. Two readings can be subtracted when both were taken on the
// same thread.
double threadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

TEST_F(FoundationTest, RealLoopSleepsWhileItsNextTimerIsFarAway) {
    auto& loop = RunLoop::main();
    loop.useRealClock();
    const auto paused = Timer::scheduledTimer(1.0, false, [](Timer&) {});
    paused->pauseTimer();        // due in the distant future
    // In nanoseconds this wait is 1e19, more than the 9.2e18 a signed 64-bit count can hold, so a
    // conversion without a limit could overflow and wake the loop at once.
    loop.schedule(1e10, [] {});  // due in 317 years
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        loop.stop();
    });
    // Read on this thread because it is the one that runs the loop. Spinning through the 300 ms
    // would cost about 0.3 s, against a bound of 0.1 s.
    const double cpuBefore = threadCpuSeconds();
    loop.run();  // nothing due: sleeps until stopped
    const double cpu = threadCpuSeconds() - cpuBefore;
    stopper.join();
    EXPECT_LT(cpu, 0.1) << "the loop spun instead of sleeping";
    // Stopping the loop drops nothing: the paused timer and the far task are both still queued.
    EXPECT_EQ(loop.pendingCount(), 2u);
    paused->invalidate();
    loop.resetVirtual();
}

// The skipping clock jumps over a wait for timers alone; while outside work is under way (a
// transfer) it keeps real time, so an answer posted at the work's end comes before a timer due
// later, or (an awaited reply) it stands still; and it keeps real time while its condition fails.
TEST_F(FoundationTest, SkippingClockJumpsOverTimersButNotOverOutsideWork) {
    using namespace std::chrono_literals;
    auto& loop = RunLoop::main();
    // The loop's condition reads this by reference, so the test can forbid jumps later without
    // setting the clock up again.
    bool mayJump = true;
    loop.useSkippingClock([&] { return mayJump; });
    std::vector<std::string> order;
    const double start = loop.now();
    const double wallStart = loop.wallNow();
    loop.schedule(3600, [&] {
        order.push_back("an hour");
        loop.stop();
    });
    loop.run();
    EXPECT_GE(loop.now() - start, 3600);
    EXPECT_GE(loop.wallNow() - wallStart, 3600) << "the dates on show move with it";
    // 3599 and not 3600: the real time that passed during the run counts towards the hour and is
    // not skipped.
    EXPECT_GE(loop.skippedSeconds(), 3599);

    // Later counts are compared with this one, so the test does not depend on there being no other
    // outside work.
    const std::size_t idle = loop.outsideWorkCount();
    auto work = loop.outsideWork();
    EXPECT_EQ(loop.outsideWorkCount(), idle + 1);
    // The handle moves into the thread, which must be the one to end the work; the lambda is
    // mutable because release changes the handle.
    std::thread worker([&loop, &order, work = std::move(work)]() mutable {
        std::this_thread::sleep_for(50ms);
        // Posted before the release. The other way round, the clock would be free to jump the hour
        // and run the later timer ahead of the answer.
        loop.post([&order] { order.push_back("the answer"); });
        work.release();
    });
    loop.schedule(3600, [&] {
        order.push_back("an hour later");
        loop.stop();
    });
    loop.run();
    worker.join();
    EXPECT_EQ(order, (std::vector<std::string>{"an hour", "the answer", "an hour later"}));
    EXPECT_EQ(loop.outsideWorkCount(), idle);

    // Work that holds the clock (an awaited reply): it stands still, then goes on from there.
    const double lead = loop.skippedSeconds();
    auto reply = loop.outsideWork(RunLoop::OutsideWork::Clock::Stands);
    const double stood = loop.now();
    std::this_thread::sleep_for(20ms);
    // Compared exactly: a clock that stands still gives the very same reading after 20 ms.
    EXPECT_EQ(loop.now(), stood);
    reply.release();
    EXPECT_GE(loop.now(), stood);
    EXPECT_LE(loop.skippedSeconds(), lead - 0.02) << "the time it stood is taken off the clock's lead";

    mayJump = false;
    const double skipped = loop.skippedSeconds();
    // With jumps forbidden the loop waits these 50 ms out in real time, so the skipped total must
    // not change at all.
    loop.schedule(0.05, [&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(loop.skippedSeconds(), skipped) << "no jump while the condition fails";
    loop.resetVirtual();
    EXPECT_EQ(loop.skippedSeconds(), 0);
}

TEST_F(FoundationTest, OneShotTimerFiresOnceAndReleasesItself) {
    int fires = 0;
    // Watches the timer's lifetime without extending it; the inner scope below ends the test's own
    // reference.
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++fires; });
        weak = timer;
    }
    EXPECT_FALSE(weak.expired());  // the loop keeps a scheduled timer alive
    RunLoop::main().advance(1.0);
    EXPECT_EQ(fires, 1);
    // A timer that does not repeat is let go after firing, and the loop's reference was the last
    // one.
    EXPECT_TRUE(weak.expired());
}

TEST_F(FoundationTest, DelayedCallKeepsItsTargetAlive) {
    struct Target {
        int calls = 0;
    };
    std::weak_ptr<Target> weak;
    int seen = -1;
    {
        // The target's own reference ends with this scope, so from then on the pending call alone
        // keeps it alive.
        auto target = std::make_shared<Target>();
        weak = target;
        foundation::performAfterDelay(target, 0.3, [&](Target& t) { seen = ++t.calls; });
    }
    EXPECT_FALSE(weak.expired());
    // Stops just short of the 0.3 second delay, so the next 0.01 shows that the call comes when it
    // is due and not before.
    RunLoop::main().advance(0.29);
    EXPECT_EQ(seen, -1);
    RunLoop::main().advance(0.01);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(FoundationTest, KeyedDelayedRequestsHoldTheirTargetUntilRunOrWithdrawn) {
    struct Target {
        std::vector<std::string> ran;
    };
    auto a = std::make_shared<Target>();
    auto b = std::make_shared<Target>();
    // Files a request that records its own key when it runs, so ran tells which requests were
    // carried out.
    auto file = [](const std::shared_ptr<Target>& t, const std::string& key, double delay) {
        foundation::performAfterDelay(t, key, delay, [key](Target& x) { x.ran.push_back(key); });
    };
    file(a, "hide", 6.0);
    // Same target and key as the line above: the request is added beside the first and does not
    // replace it, hence the count of 2 below.
    file(a, "hide", 3.0);
    file(a, "other", 6.0);
    file(b, "hide", 6.0);
    std::weak_ptr<Target> weakA = a;
    a.reset();
    EXPECT_FALSE(weakA.expired()) << "a pending request keeps its target";
    // lock() makes a temporary owner that ends with the statement, so the check does not keep the
    // target alive itself.
    EXPECT_EQ(foundation::pendingPerformRequests(weakA.lock().get(), "hide"), 2u);

    // Withdrawing by key leaves the target's other requests and other targets' alone.
    foundation::cancelPreviousPerformRequestsWithTarget(weakA.lock().get(), "hide");
    EXPECT_EQ(foundation::pendingPerformRequests(weakA.lock().get(), "hide"), 0u);
    // a's "other" and b's "hide" both come due at 6, so the advance ends a's last hold and shows
    // that b's equal key was not withdrawn.
    RunLoop::main().advance(6.0);
    EXPECT_TRUE(weakA.expired()) << "released once its last request ran";
    EXPECT_EQ(b->ran, std::vector<std::string>{"hide"});

    // Withdrawing every request of a target releases it at once.
    file(b, "hide", 1.0);
    file(b, "other", 1.0);
    std::weak_ptr<Target> weakB = b;
    // Requests are matched by the target's address. It is taken before the reset, after which the
    // test has no owning pointer to take it from.
    const void* identity = b.get();
    b.reset();
    foundation::cancelPreviousPerformRequestsWithTarget(identity);
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(FoundationTest, NotificationsReachObserversInOrderWhileTheyChange) {
    foundation::NotificationCenter center;
    std::vector<std::string> heard;
    // Both tokens are declared ahead of the first observer, because its callback resets one and
    // fills the other in the middle of a delivery.
    foundation::ObserverToken second;
    foundation::ObserverToken late;
    auto first = center.addObserver("N", [&](const foundation::Notification&) {
        heard.push_back("first");
        second.reset();  // removed during delivery: not called
        late = center.addObserver("N", [&](const foundation::Notification&) { heard.push_back("late"); });
    });
    second = center.addObserver("N", [&](const foundation::Notification&) { heard.push_back("second"); });
    int sender = 0;
    // Its address alone matters: it is passed as the sender that the filtered observer listens to.
    auto filtered = center.addObserver(
        "N",
        [&](const foundation::Notification& n) {
            heard.push_back(n.userInfo ? (*n.userInfo)["k"].get<std::string>() : "none");
        },
        &sender);
    // second is gone before its turn comes, and late, added during the delivery, has to wait for
    // the next post. The sender matches, so the filtered observer hears "v".
    center.post("N", &sender, Json{{"k", "v"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "v"}));
    heard.clear();
    // Resetting a token ends its observation. It also keeps the first callback from registering
    // another late observer on the next post.
    first.reset();
    center.post("N");  // the filtered observer ignores other senders
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
    // late and filtered remain; first and second went with their tokens.
    EXPECT_EQ(center.observerCount("N"), 2u);
}

TEST_F(FoundationTest, ANetworkChangeIsPostedOnceWithItsStateAndMonitoringKeepsAStateSetBefore) {
    // A process-wide object whose state the fixture resets, so that the first setStatus below
    // counts as a change.
    auto& reach = foundation::Reachability::shared();
    std::vector<std::string> heard;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        foundation::ReachabilityChangedNotification, [&](const foundation::Notification& n) {
            EXPECT_EQ(n.object, &reach);
            heard.push_back((*n.userInfo)["status"].get<std::string>());
        });
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    reach.setStatus(foundation::NetworkStatus::NotReachable);  // no change, no notification
    // Starting to monitor neither overwrites the state set by hand nor posts it again: the list
    // below holds a single "none".
    reach.startMonitoring();
    EXPECT_TRUE(reach.isOffline());
    reach.setStatus(foundation::NetworkStatus::ViaCellular);
    reach.setStatus(foundation::NetworkStatus::ViaWiFi);
    EXPECT_EQ(heard, (std::vector<std::string>{"none", "cellular", "wifi"}));

    // Takes each name to its state and back, so the two functions have to agree.
    for (const auto* name : {"none", "wifi", "cellular"})
        EXPECT_STREQ(foundation::networkStatusName(*foundation::networkStatusNamed(name)), name);
    // Names match exactly: other capitals, a trailing space and an empty name give no state.
    for (const auto* name : {"unknown", "", "WiFi", "wifi "})
        EXPECT_FALSE(foundation::networkStatusNamed(name)) << name;
}

TEST_F(FoundationTest, WatchedDescriptorsAndIoTimersRunInTurnsOfTheirOwnHeldLikeOtherThreads) {
    auto& loop = RunLoop::main();
    int fds[2];
    // Non-blocking, so that the read loop in the callback ends when the pipe is empty instead of
    // stopping the loop's thread.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::vector<std::string> seen;
    int turns = 0;
    loop.addTurnObserver([&] { ++turns; });
    const auto id = loop.watch(fds[0], RunLoop::kReadable, [&](unsigned ready) {
        EXPECT_EQ(ready, unsigned(RunLoop::kReadable));
        char c;
        while (::read(fds[0], &c, 1) == 1) seen.push_back(std::string("read ") + c);
    });
    // The hold covers descriptor events too: the byte written next waits for runUntil, as a post
    // from another thread would.
    loop.holdPostsFromOtherThreads(true);
    ASSERT_EQ(::write(fds[1], "a", 1), 1);
    loop.runUntilIdle();
    loop.advance(1);
    EXPECT_TRUE(seen.empty()) << "held outside runUntil";
    ASSERT_TRUE(loop.runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"read a"}));
    // The two calls above that had nothing to run count as no turn, and the read took one of its
    // own.
    EXPECT_EQ(turns, 1);

    // Real time: an I/O timer fires though the virtual clock stands still.
    const double before = loop.now();
    // Cancelled before the loop runs. If it fired all the same, "cancelled" would be the second
    // entry and the check on "timer" would fail.
    loop.cancelIoTimer(loop.scheduleIoTimer(0, [&] { seen.push_back("cancelled"); }));
    loop.scheduleIoTimer(0.01, [&] { seen.push_back("timer"); });
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), "timer");
    EXPECT_EQ(loop.now(), before);

    // A post from another thread wakes a loop asleep on its descriptors.
    std::thread([&] { loop.post([&] { seen.push_back("posted"); }); }).detach();
    // The post is not held here, though the hold is still on, because this is runUntil.
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() == 3; }));

    loop.holdPostsFromOtherThreads(false);
    ASSERT_EQ(::write(fds[1], "b", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "read b") << "not held: any turn of the loop";
    // The watch ends while the descriptor is still open; the byte written afterwards stays unread
    // in the pipe.
    loop.unwatch(id);
    ASSERT_EQ(::write(fds[1], "c", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "read b") << "no longer watched";
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(FoundationTest, TimersKeepTheirSpansWhenTheWallClockMovesBack) {
    using namespace std::chrono_literals;
    auto& loop = RunLoop::main();
    // Virtual: spans as numbers of seconds or as durations; the wall clock moves alone.
    std::vector<std::string> order;
    loop.schedule(250ms, [&] { order.push_back("250ms"); });
    loop.schedule(0.5, [&] { order.push_back("0.5"); });
    // Set after the tasks are scheduled: wallNow moves by an hour, while now, which the due times
    // follow, stays put.
    loop.setWallClockOffset(-3600);
    EXPECT_DOUBLE_EQ(loop.wallNow(), t0() - 3600);
    EXPECT_DOUBLE_EQ(loop.now(), t0());
    // 0.3 lies between the due times 0.25 and 0.5; the 0.2 after it reaches the second.
    loop.advance(300ms);
    EXPECT_EQ(order, (std::vector<std::string>{"250ms"}));
    loop.advance(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"250ms", "0.5"}));

    // Real: a 1 s timer fires after 1 s though the machine's clock went back an hour.
    loop.resetVirtual();
    loop.useRealClock();
    const double wallBefore = loop.wallNow();
    bool fired = false;
    const auto start = std::chrono::steady_clock::now();
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { fired = true; });
    // Moved while the timer is waiting. A due time kept by the wall clock would now be an hour
    // further off, and runUntil would give up after its 5 seconds.
    loop.setWallClockOffset(-3600);
    EXPECT_NEAR(loop.wallNow(), wallBefore - 3600, 5);
    ASSERT_TRUE(loop.runUntil([&] { return fired; }, 5s));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Measured on the steady clock, which setWallClockOffset does not touch; 10 ms are left for
    // rounding.
    EXPECT_GE(waited, 990ms);
    EXPECT_LT(waited, 3s) << "the loop sleeps until the timer's due time, not to the end of its wait";
    loop.resetVirtual();
}

TEST_F(FoundationTest, DefaultsRegistrationDomainAndTypedReads) {
    auto& d = foundation::UserDefaults::standard();
    // Registered values lie beneath the store's own: they answer when a key has no value of its
    // own, and show again once that value is removed.
    d.registerDefaults(Json{{"PlayWith3G", true}, {"S_Request_Time", 5}});
    EXPECT_TRUE(d.boolForKey("PlayWith3G"));
    d.setBool("PlayWith3G", false);
    EXPECT_FALSE(d.boolForKey("PlayWith3G"));  // own value wins
    d.removeObjectForKey("PlayWith3G");
    EXPECT_TRUE(d.boolForKey("PlayWith3G"));  // registered value applies again

    d.setDouble("d", -7.9);
    // Cut towards zero: rounding down would give -8.
    EXPECT_EQ(d.integerForKey("d"), -7);
    d.setString("s", "12abc");
    // The leading digits are read and the rest is passed over.
    EXPECT_EQ(d.integerForKey("s"), 12);
    d.setString("yes", "YES");
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_FALSE(d.objectForKey("missing").has_value());
    // A value of another type reads as null here and is not an error; the key does hold a text.
    EXPECT_TRUE(d.dictionaryForKey("s").is_null());
}

TEST_F(FoundationTest, DefaultsPersistAtomicallyWithPrivateMode) {
    {
        auto& d = foundation::UserDefaults::standard();
        d.setObject("UserDefaultLoginInfoKey", Json::object());
        d.setObject("readyDownloadModelKey", Json::array({Json{{"videoId", "v1"}}}));
        d.setObject("gone", Json("x"));
        // Set and removed before the save, so the key must leave no trace in the file.
        d.removeObjectForKey("gone");
        ASSERT_TRUE(d.synchronize());
    }
    // Drops the values held in memory, so that the checks below see what the file gives back.
    foundation::UserDefaults::resetStandard();
    auto& d = foundation::UserDefaults::standard();
    ASSERT_TRUE(d.objectForKey("UserDefaultLoginInfoKey").has_value());  // empty dictionary kept
    EXPECT_TRUE(d.objectForKey("UserDefaultLoginInfoKey")->is_object());
    EXPECT_FALSE(d.objectForKey("gone").has_value());
    EXPECT_EQ(d.arrayForKey("readyDownloadModelKey")[0]["videoId"], "v1");

    struct stat st {};
    ASSERT_EQ(::stat(d.file().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(d.file().string() + ".tmp"));
}

TEST_F(FoundationTest, DefaultsSaveTextsWithInvalidUtf8) {
    auto& d = foundation::UserDefaults::standard();
    // The byte 0xFF occurs in no valid UTF-8, and nlohmann's dump throws on such text by default.
    // One bad value could thus keep the whole store from being saved, which is why the check looks
    // at the other key.
    d.setString("bad", std::string("a\xff", 2));
    d.setString("good", "ok");
    ASSERT_TRUE(d.synchronize());
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("good"), "ok");
}

TEST_F(FoundationTest, EachCorruptDefaultsFileIsSetAsideUnderItsOwnName) {
    const auto file = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    // The first text is not JSON; the second is, but is an array where the store needs an object.
    // Both count as corrupt.
    const std::vector<std::string> damaged = {"{not json", "[1,2]"};
    for (const auto& text : damaged) {
        { std::ofstream(file) << text; }
        foundation::UserDefaults::resetStandard();
        auto& d = foundation::UserDefaults::standard();
        EXPECT_FALSE(d.objectForKey("anything").has_value());
        d.setString("k", "v");
        // Writes a sound store at the place the damaged one has left; the next round spoils it
        // again.
        EXPECT_TRUE(d.flush());
    }
    // Both damaged texts have to be found. Had the second been set aside under the first one's
    // name, a single text would be left and the comparison would fail.
    std::multiset<std::string> asideTexts;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("defaults.json.corrupt")) {
            std::ifstream in(entry.path());
            asideTexts.insert(std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    EXPECT_EQ(asideTexts, (std::multiset<std::string>(damaged.begin(), damaged.end())));
}

TEST_F(FoundationTest, UnreadableDefaultsFileIsLeftUntouched) {
    std::vector<std::string> logged;
    foundation::setLogSink([&](const std::string& line) { logged.push_back(line); });
    const auto file = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    const std::string stored = R"({"UserDefaultLoginInfoKey":{"userId":"u1"}})";
    // One way to make the stored file unreadable and the way back. Restoring must bring back the
    // very file that was stored, since its text is compared afterwards.
    struct Case {
        const char* name;
        std::function<void()> spoil;    // makes the stored file unreadable
        std::function<void()> restore;  // makes it readable again for the comparison
    };
    std::vector<Case> cases = {
        {"a folder in its place",
         [&] {
             // The stored file is moved out, a folder takes its name, and the file goes inside it,
             // so its text outlives the case.
             fs::rename(file, home_ / "stored");
             fs::create_directory(file);
             fs::rename(home_ / "stored", file / "inside");
         },
         [&] {
             fs::rename(file / "inside", home_ / "stored");
             fs::remove(file);
             fs::rename(home_ / "stored", file);
         }},
    };
    // A FIFO in its place (or a link to one) is never opened: the read would wait for good.
    std::unique_ptr<testsupport::WatchedFifo> fifo;
    // Checks the watcher before ending it: reset joins its thread, so this has to come before the
    // FIFO is removed and the stored file returns.
    const auto notWaitedOn = [&] {
        ASSERT_TRUE(fifo && fifo->made());
        EXPECT_FALSE(fifo->readerWaited()) << "the store was opened and waited on";
        fifo.reset();
    };
    cases.push_back({"a FIFO in its place",
                     [&] {
                         fs::rename(file, home_ / "stored");
                         // The stored file was moved away first because mkfifo fails on a name
                         // already taken.
                         fifo = std::make_unique<testsupport::WatchedFifo>(file);
                     },
                     [&] {
                         notWaitedOn();
                         fs::remove(file);
                         fs::rename(home_ / "stored", file);
                     }});
    cases.push_back({"a link to a FIFO in its place",
                     [&] {
                         fs::rename(file, home_ / "stored");
                         fifo = std::make_unique<testsupport::WatchedFifo>(home_ / "pipe");
                         fs::create_symlink(home_ / "pipe", file);
                     },
                     [&] {
                         notWaitedOn();
                         fs::remove(file);
                         fs::remove(home_ / "pipe");
                         fs::rename(home_ / "stored", file);
                     }});
    // Root reads whatever the mode says.
    if (::geteuid() != 0)
        cases.push_back({"mode 000", [&] { fs::permissions(file, fs::perms::none); },
                         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        { std::ofstream(file) << stored; }
        c.spoil();
        // Makes the next standard() open the spoiled place, as a new launch would.
        foundation::UserDefaults::resetStandard();
        auto& d = foundation::UserDefaults::standard();
        d.registerDefaults(Json{{"IsFirstLaunchKey", true}});
        EXPECT_TRUE(d.boolForKey("IsFirstLaunchKey"));  // runs on the registered values
        d.setString("k", "v");
        EXPECT_EQ(d.stringForKey("k"), "v");
        // Values can be set and read in memory, but the save reports failure and does not replace
        // a file the store could not read.
        EXPECT_FALSE(d.synchronize());
        foundation::UserDefaults::resetStandard();  // with unsaved changes: still nothing written

        c.restore();
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
        // Collects what else lies in the folder: an unreadable store must be neither set aside as
        // corrupt nor given a temporary file beside it.
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path() != file) others.push_back(entry.path().filename().string());
        // The message is evaluated when the check fails, and then the vector has a first entry.
        EXPECT_TRUE(others.empty()) << others.front();
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.front().find("left untouched"), std::string::npos) << logged.front();
    }
    // The sink holds a reference to the local logged, so it is taken off before that goes.
    foundation::setLogSink({});
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

TEST_F(FoundationTest, DefaultsChangesOfOneTurnAreWrittenTogetherWhenItEnds) {
    auto& loop = RunLoop::main();
    auto& d = foundation::UserDefaults::standard();
    const auto file = d.file();
    d.setString("a", "1");
    d.setString("b", "2");
    d.removeObjectForKey("a");
    // Rules out a write that is merely late: with the writer idle, a missing file means that
    // nothing has been handed to it yet.
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), "<none>") << "written before the turn ended";
    loop.runUntilIdle();
    foundation::BackgroundFileWriter::shared().waitIdle();
    // "a" came and went within the turn, so just the final state is written.
    EXPECT_EQ(fileText(file), R"({"b":"2"})");

    // A change in a later turn is written by itself too; nothing waits for a synchronize.
    loop.schedule(1, [&] { d.setInteger("S_Request_Time", 7); });
    loop.advance(1);
    foundation::BackgroundFileWriter::shared().waitIdle();
    // The later key comes first because the object's keys are written in sorted order, capitals
    // before small letters.
    EXPECT_EQ(fileText(file), R"({"S_Request_Time":7,"b":"2"})");

    // A change left when the loop is reset is flushed by the store, not lost with the loop's tasks.
    d.setString("c", "3");
    // This drops the loop's tasks, the pending save among them. The next change has to schedule a
    // new one: a store that still believed its save was queued would leave "d" unwritten.
    loop.resetVirtual();
    d.setString("d", "4");
    loop.runUntilIdle();
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), R"({"S_Request_Time":7,"b":"2","c":"3","d":"4"})");
}

TEST_F(FoundationTest, PacedBackgroundWritesKeepTheNewestAndASyncOrAWaitSendsThemAtOnce) {
    using foundation::Durability;
    const auto file = home_ / "paced" / "store.json";
    // Guards outcomes, since the callbacks may come from the writer's own thread.
    std::mutex mutex;
    std::vector<std::string> outcomes;
    std::promise<void> synced;
    // Builds the callback of one request: it records the name with the result, then fulfils the
    // promise if there is one, so whoever waits on the promise finds the entry already made.
    const auto note = [&](std::string name, std::promise<void>* fulfil = nullptr) {
        return [&, name, fulfil](bool ok) {
            std::lock_guard<std::mutex> lock(mutex);
            outcomes.push_back(name + (ok ? " ok" : " failed"));
            if (fulfil) fulfil->set_value();
        };
    };
    {
        // With a pace of an hour, a later write seen within the test was sent by a sync, a wait or
        // the writer's end and not by the pace running out.
        foundation::BackgroundFileWriter writer(std::chrono::hours(1));
        writer.write(file, "1", 0600, Durability::Replaced, note("1"));  // the file's first write goes at once
        writer.waitIdle();
        EXPECT_EQ(fileText(file), "1");

        writer.write(file, "2", 0600, Durability::Replaced, note("2"));  // held back by the pace
        // Takes the place of "2", which is still waiting; "2" does not reach the file.
        writer.write(file, "3", 0600, Durability::Replaced, note("3", &synced));
        EXPECT_EQ(fileText(file), "1");
        writer.sync(file, note("sync"));  // the waiting write is synced in its place, at once
        // 30 seconds is ample for a write and far below the hour's pace, so being ready means the
        // sync sent it.
        ASSERT_EQ(synced.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(fileText(file), "3");

        writer.write(file, "4", 0600, Durability::Replaced, note("4"));
        writer.waitIdle();  // waiting sends it
        EXPECT_EQ(fileText(file), "4");
        writer.write(file, "5", 0600, Durability::Replaced, note("5"));
        writer.sync(home_ / "missing.json", note("missing"));
    }  // the writer's end writes what waits
    EXPECT_EQ(fileText(file), "5");
    // "2" has no outcome because "3" replaced it, and "sync" has none because it was joined to the
    // write of "3". The list is read without the lock, as the writer is gone by now.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"1 ok", "3 ok", "4 ok", "5 ok", "missing failed"}));
}

TEST_F(FoundationTest, AFailedDefaultsWriteIsReportedAndRetriedWithNothingLost) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    auto& d = foundation::UserDefaults::standard();
    // A plain file is put where the folder belongs, which makes writes fail for root as well,
    // unlike a change of permissions.
    fs::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }  // the folder cannot be made: every write fails
    d.setString("k", "v");
    EXPECT_FALSE(d.flush());
    EXPECT_EQ(d.writeProblem(), "Not a directory");
    EXPECT_FALSE(d.synchronize()) << "the failed write is reported";
    // The failed save has not cost the value in memory.
    EXPECT_EQ(d.stringForKey("k"), "v");

    fs::remove(folder);
    // The problem is gone as soon as the obstacle is, before the test asks for another write.
    EXPECT_EQ(d.writeProblem(), std::nullopt);
    // "k" is not set again: the store still counts it as unsaved and makes the missing folder too.
    EXPECT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), R"({"k":"v"})");
}

// A value made on demand is made by the writer for the file (the same bytes as the value set
// outright) and by a read on this thread, once; its key's change stamp tells its owner of changes.
TEST_F(FoundationTest, DefaultsValuesMadeOnDemandAreWrittenAndReadAsIfSet) {
    const Json list = Json::array({Json{{"videoId", "v1"}}, Json{{"videoId", "v2"}}});
    auto& d = foundation::UserDefaults::standard();
    d.setObject("a", Json("x"));
    d.setObject("list", list);
    ASSERT_TRUE(d.flush());
    // The file as written from a plainly set value; the value made on demand must give the same
    // bytes.
    const std::string outright = fileText(d.file());
    const std::uint64_t aBefore = d.changeStampOfKey("a");
    const std::uint64_t listBefore = d.changeStampOfKey("list");

    // Atomic, because the maker runs on the writer's thread for the file and on this one for a
    // read.
    std::atomic<int> made{0};
    std::atomic<bool> offMain{false};
    d.setObjectMadeBy("list", [&made, &offMain, list] {
        ++made;
        offMain = !foundation::isMainThread();
        return list;
    });
    // Setting a maker counts as a change to its key at once, before the value is made, and leaves
    // the stamp of "a" alone.
    EXPECT_NE(d.changeStampOfKey("list"), listBefore);
    EXPECT_EQ(d.changeStampOfKey("a"), aBefore);
    EXPECT_TRUE(d.hasOwnValue("list"));
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), outright);
    // A single call, made for the file: neither hasOwnValue nor the stamps needed the value.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(d.arrayForKey("list"), list);
    EXPECT_EQ(d.arrayForKey("list"), list);
    // One call for the file and one for the first read; the second read uses the kept value.
    EXPECT_EQ(made, 2) << "made for the first read, then kept";

    // Removed before anything asked for the value: the maker must not bring the key back in a read
    // or in the file.
    d.setObjectMadeBy("list", [list] { return list; });
    d.removeObjectForKey("list");
    EXPECT_FALSE(d.objectForKey("list"));
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), R"({"a":"x"})");
    // Another store of the same file: its stamps are none of the old store's.
    foundation::UserDefaults::resetStandard();
    EXPECT_NE(foundation::UserDefaults::standard().changeStampOfKey("a"), aBefore);
}

TEST_F(FoundationTest, TemporaryFilesOfInterruptedDefaultsWritesAreRemovedWhenTheStoreOpens) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    fs::create_directories(folder);
    { std::ofstream(folder / "defaults.json") << R"({"k":"v"})"; }
    // A file name beside the store and whether opening the store should remove it.
    struct Case {
        const char* name;
        bool removed;
    };
    // What goes is the store's name, a dot and exactly six letters or digits. "Ab12C-" has six
    // characters but one is a hyphen, "Ab12Cde" has seven, "bak" has three, and "other.json" is
    // not the store's name.
    const std::vector<Case> cases = {
        {"defaults.json.Ab12Cd", true},                                                 // a write cut short by a kill
        {"defaults.json.000000", true},   {"defaults.json.corrupt-1800000000", false},  // a damaged store set aside
        {"defaults.json.bak", false},     {"defaults.json.Ab12C-", false},
        {"defaults.json.Ab12Cde", false}, {"other.json.Ab12Cd", false},
    };
    for (const auto& c : cases) std::ofstream(folder / c.name) << "{";
    // The ending has the six characters of a temporary file, so being a folder is all that spares
    // it.
    fs::create_directory(folder / "defaults.json.Fo1der");  // only files go
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("k"), "v");
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder / "defaults.json.Fo1der"));
}

TEST_F(FoundationTest, SandboxFoldersAreCreatedPrivateAndLooserModesTightened) {
    // Permission bits alone, without the file type, so folders and files can be compared with
    // plain octal modes.
    const auto modeOf = [](const fs::path& item) {
        struct stat st {};
        EXPECT_EQ(::stat(item.c_str(), &st), 0) << item;
        return st.st_mode & 0777;
    };
    // "parent" does not exist yet, so setHome has to make the folders on the way as well.
    const auto fresh = home_ / "parent" / "home";
    const std::vector<fs::path> folders = {
        fresh,        fresh / "Documents", fresh / "Library", fresh / "Library/Preferences", fresh / "Library/Caches",
        fresh / "tmp"};
    // Mode 0755, readable by others, as a folder made under a common umask would be.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
    foundation::Sandbox::setHome(fresh);
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    // Asking for the identifier creates its file, whose mode is checked next.
    const auto id = foundation::Device::identifierForVendor();
    const auto idFile = fresh / "Library" / "device-identifier";
    EXPECT_EQ(modeOf(idFile), 0600u);

    for (const auto& folder : folders) fs::permissions(folder, open);
    fs::permissions(idFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The same home again: setHome also tightens folders that already exist.
    foundation::Sandbox::setHome(fresh);
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    // Tightening must not cost the identifier. The file's mode is checked after this call, while
    // the folders were checked after setHome alone.
    EXPECT_EQ(foundation::Device::identifierForVendor(), id);
    EXPECT_EQ(modeOf(idFile), 0600u);
    // Puts the sandbox back on the fixture's own home for the teardown.
    foundation::Sandbox::setHome(home_);
}

TEST_F(FoundationTest, ADeviceIdentifierPlaceHoldingNoFileGivesNoIdentifierAndIsLeftAsItIs) {
    const auto place = foundation::Sandbox::library() / "device-identifier";
    // Something other than a regular file at the identifier's place; make returns the watcher of a
    // FIFO, or null where there is none.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<testsupport::WatchedFifo>()> make;
        fs::file_type type;  // what stays at the place
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             fs::create_directory(place);
             return nullptr;
         },
         fs::file_type::directory},
        {"a FIFO", [&] { return std::make_unique<testsupport::WatchedFifo>(place); }, fs::file_type::fifo},
        {"a link to a FIFO",
         [&] {
             auto fifo = std::make_unique<testsupport::WatchedFifo>(home_ / "pipe");
             fs::create_symlink(home_ / "pipe", place);
             return fifo;
         },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fifo = c.make();
        EXPECT_EQ(foundation::Device::identifierForVendor(), std::nullopt);
        // symlink_status does not follow links, so the third case sees the link itself and not the
        // FIFO behind it.
        EXPECT_EQ(fs::symlink_status(place).type(), c.type);
        if (fifo) {
            EXPECT_FALSE(fifo->readerWaited()) << "opened and waited on";
        }
        // The watcher may still be running. It looks at its path before opening, so a path that
        // has gone does it no harm.
        fs::remove(place);
        // Two of the cases have no "pipe"; removing a missing path returns false and does not
        // throw.
        fs::remove(home_ / "pipe");
    }
    // With the place free an identifier is made, and the second call must give the same one. Its
    // 36 characters are 32 digits and 4 hyphens.
    const auto id = foundation::Device::identifierForVendor();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(foundation::Device::identifierForVendor(), id);
}

TEST_F(FoundationTest, ClearTmpTouchesOnlyTheAppsOwnFolder) {
    const auto tmp = foundation::Sandbox::tmp();
    // A search from position 0 asks whether tmp lies under the test's home. It is an assertion, so
    // that nothing is cleared if it does not.
    ASSERT_TRUE(fs::path(tmp).string().rfind(home_.string(), 0) == 0);
    fs::create_directories(tmp / "partial");
    { std::ofstream(tmp / "partial" / "v1.mov") << "x"; }
    { std::ofstream(foundation::Sandbox::documents() / "keep") << "x"; }
    // Empties the folder, nested folders included, but keeps the folder itself.
    foundation::Sandbox::clearTmp();
    EXPECT_TRUE(fs::exists(tmp));
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::exists(foundation::Sandbox::documents() / "keep"));
}

TEST_F(FoundationTest, BackupMarkNeedsAnExistingItem) {
    const auto folder = foundation::Sandbox::documents() / "DownloadFolder";
    // The mark belongs to an item on disk, so the same call fails here and succeeds once the
    // folder exists.
    EXPECT_FALSE(foundation::Sandbox::setExcludedFromBackup(folder));
    fs::create_directories(folder);
    EXPECT_TRUE(foundation::Sandbox::setExcludedFromBackup(folder));
    EXPECT_TRUE(foundation::Sandbox::isExcludedFromBackup(folder));
}

TEST(ExpandTest, MD5HashHashesTheUtf16LengthPrefix) {
    EXPECT_EQ(Expand::MD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Expand::MD5Hash("123456"), "e10adc3949ba59abbe56e057f20f883e");
    // Two three-byte characters: only the first two UTF-8 bytes are hashed.
    const std::string zh = "\xE5\x8C\x96\xE5\xAD\xA6";  // 化学
    // The text counts 2 units in UTF-16 but 6 bytes in UTF-8, and the 2 is used as the number of
    // bytes to hash. For ASCII both counts are equal, which is why "123456" gives its usual
    // digest.
    EXPECT_EQ(Expand::MD5Hash(zh), Expand::MD5Hash(zh.substr(0, 2)));
    EXPECT_NE(Expand::MD5Hash(zh), Expand::MD5Hash(zh.substr(0, 3)));
}

TEST(ExpandTest, HexFromString) {
    // No text or an empty one gives 1, and a text without a leading hex digit gives 0. Otherwise
    // spaces and a 0x prefix are passed over and digits are read up to the first other character:
    // "1g" gives 1. A value above 32 bits, such as "1ffffffff", stays at 4294967295.
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {std::nullopt, 1},
        {"", 1},
        {"F7CB0D", 16239373},
        {"0x10", 16},
        {"0X1f", 31},
        {"zz", 0},
        {"1g", 1},
        {"  ff", 255},
        {"ffffffff", 4294967295},
        {"1ffffffff", 4294967295},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(Expand::HexFromString(in), want) << (in ? *in : "(none)");
}

TEST(ExpandTest, EmailPattern) {
    // The domain must end in a part of two to five small letters, which one more part of one or
    // two may follow. So "example.com.cn" passes with "cn" as the extra part, while the six
    // letters of "cnnnnn" fit neither.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"student@example.com", true},
        {"Student@example.com", true},  // only the first character may be a capital
        {"stUdent@example.com", false},
        {"a.b-c_d@mail.example.com", true},
        {"ab@example.c", false},       // final part of one letter
        {"ab@example.abcdef", false},  // six letters
        {"ab@example.com.cn", true},
        {"ab@example.com.cnn", true},  // "example.com" then ".cnn"
        {"ab@example.com.cnnnnn", false},
        {"abexample.com", false},
        {"a..b@example.com", false},
        {"ab@example..com", false},
        {"ab.@example.com", false},
        {"_x@example.org", true},
        {"\xE5\x8C\x96x@example.org", true},  // a non-ASCII letter first
        {"\xE3\x80\x85"
         "a@b.com",
         true},  // U+3005, a modifier letter
        {"\xE3\x80\x87"
         "a@b.com",
         true},  // U+3007, a letter number
        {"\xF0\x9F\x98\x80"
         "a@b.com",
         false},  // an emoji is no letter
        {"\xC3\x97"
         "a@b.com",
         false},  // U+00D7, a symbol
        {"\xD9\xA3"
         "a@b.com",
         true},  // U+0663, an Arabic-Indic digit
        {"ab@example.com ", false},
        {"", false},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(Expand::isMatcEmailWithString(in), want) << in;
    EXPECT_FALSE(Expand::isMatcEmailWithString(std::nullopt));
}

TEST(ExpandTest, EmailCheckAgreesWithThePatternOnShortAsciiTexts) {
    // The same rule as a regular expression, against which the hand-written check is compared. Its
    // \w covers ASCII here, so the non-ASCII cases are left to the table above.
    const std::regex pattern(
        R"(^\w([a-z0-9]*[-_\.]?[a-z0-9]+)*@([a-z0-9]*[-_\.]?[a-z0-9]+)+[\.][a-z]{2,5}([\.][a-z]{1,2})?$)");
    // "@" and "." are repeated so that more of the random texts come near the shape of an address.
    const std::string alphabet = "abcA1._-@@..";
    // A fixed seed gives the same texts on every run, so a disagreement can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        // Lengths from 1 to 14, short enough that the backtracking of std::regex stays cheap over
        // 20000 rounds.
        const int len = 1 + static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
        ASSERT_EQ(Expand::isMatcEmailWithString(s), std::regex_match(s, pattern)) << s;
    }
}

TEST(ExpandTest, EmailCheckIsLinearOnBacktrackingInput) {
    // Thirty "a" and a "!" make a backtracking matcher take minutes; ours answers at once.
    std::string evil(30, 'a');
    evil += '!';
    EXPECT_FALSE(Expand::isMatcEmailWithString(evil));
    // No time is measured; a slow check shows as a test that does not finish. At 200000 characters
    // even a quadratic one would need some 4e10 steps.
    std::string longDomain = "a@" + std::string(200000, 'a') + "!";
    EXPECT_FALSE(Expand::isMatcEmailWithString(longDomain));
}

TEST(ExpandTest, Base64Padding) {
    EXPECT_EQ(Expand::base64Encoding(""), "");
    // One byte left over takes two padding signs, two bytes take one, and three fill a group of
    // four characters exactly.
    EXPECT_EQ(Expand::base64Encoding("f"), "Zg==");
    EXPECT_EQ(Expand::base64Encoding("fo"), "Zm8=");
    EXPECT_EQ(Expand::base64Encoding("foo"), "Zm9v");
    // The explicit length keeps the zero byte, at which a plain literal would end. The 24 bits
    // split into 63, 48, 0 and 16, which are "/", "w", "A" and "Q".
    EXPECT_EQ(Expand::base64Encoding(std::string("\xff\x00\x10", 3)), "/wAQ");
}

TEST(ExpandTest, GuidForm) {
    const auto a = Expand::GUID();
    const auto b = Expand::GUID();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Hyphens between groups of 8, 4, 4, 4 and 12 digits: the first at 8, then 8 + 5 = 13, 18
        // and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(a[i], '-');
        } else {
            // Digits and capitals A to F; small letters are refused. The cast is needed because
            // isdigit is undefined for negative char values.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(a[i])) || (a[i] >= 'A' && a[i] <= 'F')) << a;
        }
    }
}

TEST(Utf16Test, Ranges) {
    const std::string s = "a\xE5\x8C\x96\xF0\x9F\x98\x80z";  // a 化 😀 z
    // In UTF-16 the emoji takes two units and the others one, so the length is 1 + 1 + 2 + 1 = 5,
    // though the text has 9 bytes.
    EXPECT_EQ(text::utf16Length(s), 5u);
    EXPECT_EQ(text::substringUtf16(s, 1, 1), "\xE5\x8C\x96");
    // Units 2 and 3 are the two halves of the emoji, which come back as one four-byte character.
    EXPECT_EQ(text::substringUtf16(s, 2, 2), "\xF0\x9F\x98\x80");
    // The range runs past the end and is cut to what is there.
    EXPECT_EQ(text::substringUtf16(s, 4, 10), "z");
}

TEST(ClassNameTest, DropsTheNamespacesOfTheClassButNotOfItsArguments) {
    EXPECT_EQ(foundation::className(typeid(outer::inner::Item)), "Item");
    // The namespaces before the "<" go and those of the argument stay. Cutting at the last "::"
    // would leave "Item>".
    EXPECT_EQ(foundation::className(typeid(outer::inner::Box<outer::inner::Item>)), "Box<outer::inner::Item>");
    EXPECT_EQ(foundation::className(typeid(TopLevelThing)), "TopLevelThing");
}

}  // namespace foundation_test
