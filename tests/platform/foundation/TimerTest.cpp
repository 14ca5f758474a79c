/*
 * Checks timers and delayed calls as tasks of the main run loop. Most tests move a virtual clock
 * with advance(), which runs what falls due on the way, so fire times are exact and nothing really
 * waits; the last test also uses the real clock. Weak pointers show how long the loop keeps a
 * timer or a call's target alive, and pendingCount() shows that nothing is left behind.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace timer_test {

using foundation::RunLoop;
using foundation::Timer;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, RepeatingTimerKeepsPeriodAndStopsWhenInvalidated) {
    int fires = 0;
    auto timer = Timer::scheduledTimer(1.0, true, [&](Timer& t) {
        // Invalidates the timer from inside its own callback at the third firing, at 3 s. The 10 s
        // advance would otherwise bring ten firings.
        if (++fires == 3) t.invalidate();
    });
    RunLoop::main().advance(10.0);
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(FoundationTest, MovedFireDatesPauseAndResume) {
    auto& loop = RunLoop::main();
    std::vector<double> fires;
    auto timer = Timer::scheduledTimer(4.0, true, [&](Timer&) { fires.push_back(loop.now() - t0()); });
    loop.advance(1.0);
    timer->pauseTimer();
    // The clock now stands at 101 s. The firing due at 4 s was passed over while paused and is not
    // made up for later.
    loop.advance(100.0);
    EXPECT_TRUE(fires.empty());
    timer->resumeTimerAfterTimeInterval(2.0);  // fires at 103, then keeps its 4 s period
    // Ends at exactly 107 s, and a task due at the very end of an advance still runs: 101 + 2 =
    // 103, then 103 + 4 = 107.
    loop.advance(6.0);
    EXPECT_EQ(fires, (std::vector<double>{103.0, 107.0}));
    // Makes the timer due at once: the third firing comes without the clock moving, so it is
    // recorded at 107 again.
    timer->resumeTimer();
    loop.runUntilIdle();
    EXPECT_EQ(fires.size(), 3u);
    EXPECT_DOUBLE_EQ(fires.back(), 107.0);
    // Brings the next firing forward to 107.5, ahead of the 4 s period, which makes four in all.
    timer->setFireDate(loop.now() + 0.5);
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(fires.back(), 107.5);
    timer->invalidate();
    timer->pauseTimer();  // no effect on a stopped timer
    timer->resumeTimer();
    loop.advance(50);
    EXPECT_EQ(fires.size(), 4u);
}

TEST_F(FoundationTest, OneShotTimerFiresOnceAndReleasesItself) {
    int fires = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++fires; });
        weak = timer;
    }
    // The local shared_ptr is gone, so only the loop's pending task can be holding the timer.
    EXPECT_FALSE(weak.expired());  // the loop keeps a scheduled timer alive
    RunLoop::main().advance(1.0);
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(FoundationTest, DelayedCallKeepsItsTargetAlive) {
    struct Target {
        int calls = 0;
    };
    std::weak_ptr<Target> weak;
    // Stays -1 until the call runs, which tells "not called yet" from a count.
    int seen = -1;
    {
        auto target = std::make_shared<Target>();
        weak = target;
        foundation::performAfterDelay(target, 0.3, [&](Target& t) { seen = ++t.calls; });
    }
    EXPECT_FALSE(weak.expired());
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
    auto file = [](const std::shared_ptr<Target>& t, const std::string& key, double delay) {
        // The key is captured by copy, because the callback runs long after this helper's
        // reference has ended.
        foundation::performAfterDelay(t, key, delay, [key](Target& x) { x.ran.push_back(key); });
    };
    file(a, "hide", 6.0);
    // A second request with the same target and key adds to the first and does not replace it,
    // hence the count of 2 below.
    file(a, "hide", 3.0);
    file(a, "other", 6.0);
    file(b, "hide", 6.0);
    std::weak_ptr<Target> weakA = a;
    a.reset();
    EXPECT_FALSE(weakA.expired()) << "a pending request keeps its target";
    // lock() makes a temporary owner that ends with the statement, so the check does not itself
    // prolong the target's life.
    EXPECT_EQ(foundation::pendingPerformRequests(weakA.lock().get(), "hide"), 2u);

    // Withdrawing by key leaves the target's other requests and other targets' alone.
    foundation::cancelPreviousPerformRequestsWithTarget(weakA.lock().get(), "hide");
    EXPECT_EQ(foundation::pendingPerformRequests(weakA.lock().get(), "hide"), 0u);
    // At 6 s both a's "other" and b's "hide" run; the latter shows that withdrawing "hide" for a
    // did not touch b.
    RunLoop::main().advance(6.0);
    EXPECT_TRUE(weakA.expired()) << "released once its last request ran";
    EXPECT_EQ(b->ran, std::vector<std::string>{"hide"});

    // Withdrawing every request of a target releases it at once.
    file(b, "hide", 1.0);
    file(b, "other", 1.0);
    std::weak_ptr<Target> weakB = b;
    // Taken before the reset, after which b.get() would be null. The pending requests still own
    // the target, so the address stays valid until they are withdrawn.
    const void* identity = b.get();
    b.reset();
    foundation::cancelPreviousPerformRequestsWithTarget(identity);
    // The clock has not moved since the requests were made, so the release comes from the
    // withdrawal and not from their running.
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(FoundationTest, TimersKeepTheirSpansWhenTheWallClockMovesBack) {
    using namespace std::chrono_literals;
    auto& loop = RunLoop::main();
    // Virtual: spans as numbers of seconds or as durations; the wall clock moves alone.
    std::vector<std::string> order;
    loop.schedule(250ms, [&] { order.push_back("250ms"); });
    loop.schedule(0.5, [&] { order.push_back("0.5"); });
    // Set after both tasks are scheduled: their due times must follow now(), which stays put, and
    // not wallNow(), which drops by an hour.
    loop.setWallClockOffset(-3600);
    EXPECT_DOUBLE_EQ(loop.wallNow(), t0() - 3600);
    EXPECT_DOUBLE_EQ(loop.now(), t0());
    loop.advance(300ms);
    EXPECT_EQ(order, (std::vector<std::string>{"250ms"}));
    // 0.3 + 0.2 reaches the 0.5 s due time; the first advance had passed only the 250 ms one.
    loop.advance(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"250ms", "0.5"}));

    // Real: a 1 s timer fires after 1 s though the machine's clock went back an hour.
    loop.resetVirtual();
    loop.useRealClock();
    const double wallBefore = loop.wallNow();
    bool fired = false;
    const auto start = std::chrono::steady_clock::now();
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { fired = true; });
    // The timer is already armed, so a due time kept in wall-clock terms would now lie about an
    // hour away and the 60 s wait would run out.
    loop.setWallClockOffset(-3600);
    // The 5 s margin covers real time passing between the two readings.
    EXPECT_NEAR(loop.wallNow(), wallBefore - 3600, 5);
    ASSERT_TRUE(loop.runUntil([&] { return fired; }, 60s));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Leaves 10 ms of slack below the full second for an early wake.
    EXPECT_GE(waited, 990ms);
    EXPECT_LT(waited, 10s) << "the loop sleeps until the timer's due time, not to the end of its wait";
    loop.resetVirtual();
}

}  // namespace timer_test
