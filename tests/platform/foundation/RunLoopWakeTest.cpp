// On the real clock the loop wakes for everything it serves: timers armed from its turns and from
// I/O handlers, posts from other threads and lines ready on a watched descriptor, each arriving at
// a random moment, are each served within their deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace run_loop_wake_test {

using foundation::RunLoop;
using foundation_fixture::FoundationTest;
using Clock = std::chrono::steady_clock;

// Served at most this late; they take well under a millisecond.
constexpr double kDeadline = 0.25;

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

TEST_F(FoundationTest, TimersPostsAndReadyLinesAtRandomMomentsAreEachServedInTime) {
    auto& loop = RunLoop::main();
    loop.useRealClock();
    std::mt19937 random(93);
    std::uniform_real_distribution<double> within(0.0, 0.4);

    std::mutex lock;
    std::vector<std::string> late;
    int served = 0;
    const auto serve = [&](const std::string& what, double due) {
        const double lateness = seconds(Clock::now()) - due;
        std::lock_guard<std::mutex> hold(lock);
        ++served;
        if (lateness > kDeadline) late.push_back(what + " " + std::to_string(lateness) + " s late");
    };

    // Timers: armed at the start, from timers and from the descriptor's handler.
    constexpr int kTimers = 40, kPosts = 40, kLines = 40;
    int expected = kTimers + kPosts + kLines;
    const auto arm = [&](double delay, const std::string& what) {
        const double due = seconds(Clock::now()) + delay;
        loop.schedule(delay, [&, due, what] { serve(what, due); });
    };
    for (int i = 0; i < kTimers / 2; ++i) {
        const double delay = within(random);
        const double again = within(random) / 4;
        const double due = seconds(Clock::now()) + delay;
        loop.schedule(delay, [&, i, again, due] {
            serve("timer " + std::to_string(i), due);
            arm(again, "timer armed in a timer " + std::to_string(i));
        });
    }

    // A descriptor written at random moments; each line arms a timer too.
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    std::string pending;
    const auto watch = loop.watch(pipeFds[0], RunLoop::kReadable, [&](unsigned) {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            serve("line " + line, std::stod(line.substr(line.find(' ') + 1)));
            arm(0.01, "timer armed by line " + line.substr(0, line.find(' ')));
        }
    });
    expected += kLines;

    std::vector<std::thread> threads;
    std::vector<double> postDelays, lineDelays;
    for (int i = 0; i < kPosts; ++i) postDelays.push_back(within(random));
    for (int i = 0; i < kLines; ++i) lineDelays.push_back(within(random));
    const auto start = Clock::now();
    threads.emplace_back([&] {
        std::vector<double> delays = postDelays;
        std::sort(delays.begin(), delays.end());
        for (std::size_t i = 0; i < delays.size(); ++i) {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delays[i])));
            const double due = seconds(Clock::now());
            loop.post([&, i, due] { serve("post " + std::to_string(i), due); });
        }
    });
    threads.emplace_back([&] {
        std::vector<double> delays = lineDelays;
        std::sort(delays.begin(), delays.end());
        for (std::size_t i = 0; i < delays.size(); ++i) {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delays[i])));
            const std::string line = std::to_string(i) + " " + std::to_string(seconds(Clock::now())) + "\n";
            [[maybe_unused]] const auto n = ::write(pipeFds[1], line.data(), line.size());
        }
    });
    // Ends the loop once everything was served, or at a deadline far past the last due time.
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    loop.schedule(0, [&] {});
    std::thread stopper([&] {
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (served >= expected) break;
            }
            if (Clock::now() > giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        loop.stop();
    });
    loop.run();
    stopper.join();
    for (auto& t : threads) t.join();
    loop.unwatch(watch);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(served, expected);
    EXPECT_TRUE(late.empty()) << late.size() << " late, the first: " << late.front();
    loop.resetVirtual();
}

}  // namespace run_loop_wake_test
