#include <gtest/gtest.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace run_loop_test {

using foundation::RunLoop;
using foundation::Timer;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, TasksRunByDueTimeThenPostingOrder) {
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    loop.schedule(2.0, [&] { order.push_back("b@2"); });
    loop.schedule(1.0, [&] { order.push_back("a@1"); });
    loop.schedule(2.0, [&] { order.push_back("c@2"); });
    loop.post([&] { order.push_back("now"); });
    loop.advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@1"}));
    EXPECT_DOUBLE_EQ(loop.now(), t0() + 1.5);
    EXPECT_EQ(loop.pendingCount(), 2u);
    loop.advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@1", "b@2", "c@2"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(FoundationTest, ClockMovesTaskByTaskDuringAdvance) {
    auto& loop = RunLoop::main();
    std::vector<double> seen;
    loop.schedule(1.0, [&] {
        seen.push_back(loop.now());
        loop.schedule(0.5, [&] { seen.push_back(loop.now()); });
    });
    loop.advance(3.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], t0() + 1.0);
    EXPECT_DOUBLE_EQ(seen[1], t0() + 1.5);
}

TEST_F(FoundationTest, PostsFromOtherThreadsRunOnTheLoop) {
    auto& loop = RunLoop::main();
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    bool done = false;
    std::thread t([&] {
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5.0));
    t.join();
    EXPECT_EQ(ranOn, mainId);
}

TEST_F(FoundationTest, HeldPostsFromOtherThreadsWaitForRunUntil) {
    auto& loop = RunLoop::main();
    loop.holdPostsFromOtherThreads(true);
    std::vector<std::string> order;
    std::thread t([&] { loop.post([&] { order.push_back("other thread"); }); });
    t.join();
    loop.post([&] {
        order.push_back("own");
        loop.post([&] { order.push_back("own, posted by own"); });
    });
    loop.runUntilIdle();
    loop.advance(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"own", "own, posted by own"}));
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 5.0));
    EXPECT_EQ(order.back(), "other thread");

    loop.resetVirtual();  // lifts the hold
    order.clear();
    std::thread u([&] { loop.post([&] { order.push_back("other thread"); }); });
    u.join();
    loop.runUntilIdle();
    EXPECT_EQ(order, std::vector<std::string>{"other thread"});
}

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
    loop.schedule(1e10, [] {});  // due in 317 years
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        loop.stop();
    });
    const double cpuBefore = threadCpuSeconds();
    loop.run();  // nothing due: sleeps until stopped
    const double cpu = threadCpuSeconds() - cpuBefore;
    stopper.join();
    EXPECT_LT(cpu, 0.1) << "the loop spun instead of sleeping";
    EXPECT_EQ(loop.pendingCount(), 2u);
    paused->invalidate();
    loop.resetVirtual();
}

// On the real clock, tasks due within a millisecond of one another run after one sleep.
TEST_F(FoundationTest, RealLoopWakesOnceForTasksDueWithinAMillisecond) {
    auto& loop = RunLoop::main();
    loop.useRealClock();
    std::vector<int> order;
    loop.schedule(0.02, [&] { order.push_back(1); });
    loop.schedule(0.0204, [&] { order.push_back(2); });
    loop.schedule(0.0208, [&] {
        order.push_back(3);
        loop.stop();
    });
    const auto sleeps = loop.sleepCount();
    loop.run();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loop.sleepCount() - sleeps, 1u);
    loop.resetVirtual();
}

// The skipping clock jumps over a wait for timers alone; while outside work is under way (a
// transfer) it keeps real time, so an answer posted at the work's end comes before a timer due
// later, or (an awaited reply) it stands still; and it keeps real time while its condition fails.
TEST_F(FoundationTest, SkippingClockJumpsOverTimersButNotOverOutsideWork) {
    using namespace std::chrono_literals;
    auto& loop = RunLoop::main();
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
    EXPECT_GE(loop.skippedSeconds(), 3599);

    const std::size_t idle = loop.outsideWorkCount();
    auto work = loop.outsideWork();
    EXPECT_EQ(loop.outsideWorkCount(), idle + 1);
    std::thread worker([&loop, &order, work = std::move(work)]() mutable {
        std::this_thread::sleep_for(50ms);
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
    EXPECT_EQ(loop.now(), stood);
    reply.release();
    EXPECT_GE(loop.now(), stood);
    EXPECT_LE(loop.skippedSeconds(), lead - 0.02) << "the time it stood is taken off the clock's lead";

    mayJump = false;
    const double skipped = loop.skippedSeconds();
    loop.schedule(0.05, [&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(loop.skippedSeconds(), skipped) << "no jump while the condition fails";
    loop.resetVirtual();
    EXPECT_EQ(loop.skippedSeconds(), 0);
}

// A jump ahead moves the loop's clock, the dates and the time since boot alike; what fell due
// meanwhile runs next in order, and a repeating timer fires once, not once per missed period. The
// plain real clock does not jump.
TEST_F(FoundationTest, AJumpAheadMovesEveryClockAndRunsWhatFellDueOnce) {
    auto& loop = RunLoop::main();
    for (const bool skipping : {false, true}) {
        SCOPED_TRACE(skipping ? "the skipping clock" : "the virtual clock");
        if (skipping) loop.useSkippingClock([] { return true; });
        std::vector<std::string> order;
        int ticks = 0;
        auto tick = Timer::scheduledTimer(1.0, true, [&](Timer&) { ++ticks; });
        loop.schedule(3600, [&] { order.push_back("an hour"); });
        loop.schedule(7200, [&] { order.push_back("two hours"); });
        const double start = loop.now(), wall = loop.wallNow(), boot = loop.sinceBoot();
        ASSERT_TRUE(loop.jumpAhead(2 * 86400.0));
        EXPECT_GE(loop.now() - start, 2 * 86400.0);
        EXPECT_GE(loop.wallNow() - wall, 2 * 86400.0);
        EXPECT_GE(loop.sinceBoot() - boot, 2 * 86400.0);
        loop.runUntilIdle();
        EXPECT_EQ(order, (std::vector<std::string>{"an hour", "two hours"}));
        EXPECT_EQ(ticks, 1);
        EXPECT_FALSE(loop.jumpAhead(-1));
        tick->invalidate();
        loop.resetVirtual();
    }
    loop.useRealClock();
    EXPECT_FALSE(loop.jumpAhead(60));
    loop.resetVirtual();
}

// Over running work (the held clock of the console), a transfer under way no longer keeps the
// clock at real pace: the loop jumps to its next timer at once; an awaited reply still stands it.
TEST_F(FoundationTest, SkippingClockOverRunningWorkJumpsWhileATransferRunsButNotWhileAReplyIsAwaited) {
    using namespace std::chrono_literals;
    auto& loop = RunLoop::main();
    loop.useSkippingClock([] { return true; }, true);
    auto transfer = loop.outsideWork();
    const auto started = std::chrono::steady_clock::now();
    const double start = loop.now();
    loop.schedule(3600, [&] { loop.stop(); });
    loop.run();
    EXPECT_GE(loop.now() - start, 3600);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

    std::vector<std::string> order;
    auto reply = loop.outsideWork(RunLoop::OutsideWork::Clock::Stands);
    std::thread answer([&loop, &order, reply = std::move(reply)]() mutable {
        std::this_thread::sleep_for(50ms);
        loop.post([&order] { order.push_back("the reply"); });
        reply.release();
    });
    loop.schedule(3600, [&] {
        order.push_back("an hour later");
        loop.stop();
    });
    loop.run();
    answer.join();
    EXPECT_EQ(order, (std::vector<std::string>{"the reply", "an hour later"}));
    transfer.release();
    loop.resetVirtual();
}

TEST_F(FoundationTest, WatchedDescriptorsAndIoTimersRunInTurnsOfTheirOwnHeldLikeOtherThreads) {
    auto& loop = RunLoop::main();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::vector<std::string> seen;
    int turns = 0;
    loop.addTurnObserver([&] { ++turns; });
    const auto id = loop.watch(fds[0], RunLoop::kReadable, [&](unsigned ready) {
        EXPECT_EQ(ready, unsigned(RunLoop::kReadable));
        char c;
        while (::read(fds[0], &c, 1) == 1) seen.push_back(std::string("read ") + c);
    });
    loop.holdPostsFromOtherThreads(true);
    ASSERT_EQ(::write(fds[1], "a", 1), 1);
    loop.runUntilIdle();
    loop.advance(1);
    EXPECT_TRUE(seen.empty()) << "held outside runUntil";
    ASSERT_TRUE(loop.runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"read a"}));
    EXPECT_EQ(turns, 1);

    // Real time: an I/O timer fires though the virtual clock stands still.
    const double before = loop.now();
    loop.cancelIoTimer(loop.scheduleIoTimer(0, [&] { seen.push_back("cancelled"); }));
    loop.scheduleIoTimer(0.01, [&] { seen.push_back("timer"); });
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), "timer");
    EXPECT_EQ(loop.now(), before);

    // A post from another thread wakes a loop asleep on its descriptors.
    std::thread([&] { loop.post([&] { seen.push_back("posted"); }); }).detach();
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() == 3; }));

    loop.holdPostsFromOtherThreads(false);
    ASSERT_EQ(::write(fds[1], "b", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "read b") << "not held: any turn of the loop";
    loop.unwatch(id);
    ASSERT_EQ(::write(fds[1], "c", 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(seen.back(), "read b") << "no longer watched";
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace run_loop_test
