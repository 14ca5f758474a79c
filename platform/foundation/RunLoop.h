#pragma once
// The main run loop: a queue of tasks and timers ordered by due time (posting order among
// equals), and the file descriptors it watches (the HTTP client's sockets) with their real-time
// timeouts. Other threads only post. Under test the clock is virtual and moves only through
// advance(); the running app uses the real clock and sleeps in poll(2) between due times, or a
// skipping clock that jumps over the times it would only sleep.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// A span of time in seconds for the loop's interface: made from a number of seconds (as calls
// always passed) or from any std::chrono duration (`250ms`).
class Seconds {
public:
    constexpr Seconds(double seconds) : value_(seconds) {}  // NOLINT: a bare number is seconds
    template <class Rep, class Period>
    constexpr Seconds(std::chrono::duration<Rep, Period> span)  // NOLINT: any duration converts
        : value_(std::chrono::duration<double>(span).count()) {}
    constexpr double count() const { return value_; }

private:
    double value_;
};

class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    // The process-wide main loop.
    static RunLoop& main();

    // The loop's clock, in seconds on the scale of seconds since 1970: the virtual clock under
    // test; in the app a monotonic clock set from the wall clock when the process started, so
    // that due times and spans never follow a change of the machine's clock.
    double now() const;
    // Seconds since 1970 by the wall clock, for the dates and texts the screens show (under test
    // the virtual clock), moved by setWallClockOffset().
    double wallNow() const;
    // Seconds the machine has run since it started, suspended time included (under test the
    // virtual clock), and an identifier of that start: a span between two readings of one boot
    // is time really spent, whatever the wall clock did meanwhile, across processes too.
    double sinceBoot() const;
    static const std::string& bootIdentifier();
    // Test hook: moves the wall clock by `seconds`, as a change of the machine's clock would.
    void setWallClockOffset(double seconds) { wallOffset_ = seconds; }

    // Thread-safe: run `task` on the loop as soon as possible.
    void post(Task task);
    // Main thread: run `task` after `delay` seconds. Answers an id for cancel()/reschedule().
    TaskId schedule(Seconds delay, Task task);
    TaskId scheduleAt(double due, Task task);
    // Main thread: moves a scheduled task to a new due time; false when it already ran or was cancelled.
    bool reschedule(TaskId id, double due);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const;

    // --- Watched descriptors (main thread) ---
    // Readiness, as asked for and as reported (an error or a hang-up reports both).
    enum IoEvents : unsigned { kReadable = 1, kWritable = 2 };
    using WatchId = std::uint64_t;
    // `handler(ready)` runs in a turn of its own while `fd` is ready for one of `events`. Like
    // posts from other threads, readiness is left waiting by holdPostsFromOtherThreads() outside
    // runUntil(). Watches outlive resetVirtual(): their owners (HTTP clients) outlive tests.
    WatchId watch(int fd, unsigned events, std::function<void(unsigned ready)> handler);
    void setWatchEvents(WatchId id, unsigned events);
    void unwatch(WatchId id);
    // Runs `task` once `seconds` of real, monotonic time have passed, the virtual clock
    // notwithstanding (the timeouts of the watched descriptors' owners); handled as readiness is.
    TaskId scheduleIoTimer(Seconds delay, Task task);
    void cancelIoTimer(TaskId id);
    // Whether the calling thread is the loop's (the one that last ran run() or resetVirtual()).
    bool isLoopThread() const;

    // Observers run after every task (layout and display passes). Answers a handle for removal.
    std::uint64_t addTurnObserver(std::function<void()> observer);
    void removeTurnObserver(std::uint64_t handle);
    // Whether the observer is still installed (resetVirtual removes every observer).
    bool hasTurnObserver(std::uint64_t handle) const;
    // Counts the turns run (a task, a readiness handler or an I/O timer, with the observers after
    // it) and resetVirtual() calls: two readings on the loop's thread are equal only within one
    // turn, or outside the loop with no turn run between them. Loop thread only.
    std::uint64_t turnCount() const { return turns_; }
    // Counts the loop's sleeps: waits for a due time, a post or a ready descriptor.
    std::uint64_t sleepCount() const { return sleeps_; }
    // Whether a turn's work (a task, a readiness handler or an I/O timer) is running now: the
    // observers run when it returns. Loop thread only.
    bool inTurnWork() const { return inTurnWork_; }

    // --- Virtual clock (tests) ---
    // Clears every task, timer and observer and switches to a virtual clock at `startTime`.
    void resetVirtual(double startTime = kDefaultVirtualStart);
    bool isVirtual() const { return virtual_; }
    // Counts resetVirtual() calls: what was posted in an earlier epoch is gone.
    std::uint64_t epoch() const { return epoch_; }
    // Runs every task and timer due within the next `seconds`, moving the clock task by task.
    void advance(Seconds span);
    // Runs whatever is due now (including work those tasks post for now).
    void runUntilIdle();
    // Runs due work and waits (in real time, up to `realTimeout` seconds) for posts from other
    // threads until `predicate` holds. Answers whether it held.
    bool runUntil(const std::function<bool()>& predicate, Seconds realTimeout = 5.0);
    // Count of tasks scheduled for later than now (a test asserts none is left).
    std::size_t pendingCount() const;
    // While held, runUntilIdle() and advance() leave what other threads post (replies, transfer
    // reports) waiting; runUntil() runs it. A screen test holds them, so that a reply is handled
    // where the test waits for replies, never during an action or between two checks. The
    // thread that called resetVirtual() is the loop's own; resetVirtual() lifts the hold.
    void holdPostsFromOtherThreads(bool hold);

    // --- Outside work ---
    // Work under way outside the loop's turns (a request on the wire, a transfer or a read on
    // another thread) whose answer the loop will run. While any is held, a skipping clock does not
    // jump: it keeps real pace (Clock::Runs, a long transfer), or stands still until the work ends
    // (Clock::Stands, an answer the app waits on, as if it took no time). Taken and released on
    // any thread; released when destroyed.
    class OutsideWork {
    public:
        enum class Clock { Runs, Stands };
        OutsideWork() = default;
        OutsideWork(OutsideWork&& other) noexcept : loop_(other.loop_), clock_(other.clock_) { other.loop_ = nullptr; }
        OutsideWork& operator=(OutsideWork&& other) noexcept;
        OutsideWork(const OutsideWork&) = delete;
        OutsideWork& operator=(const OutsideWork&) = delete;
        ~OutsideWork() { release(); }
        void release();
        bool held() const { return loop_ != nullptr; }

    private:
        friend class RunLoop;
        OutsideWork(RunLoop* loop, Clock clock) : loop_(loop), clock_(clock) {}
        RunLoop* loop_ = nullptr;
        Clock clock_ = Clock::Runs;
    };
    OutsideWork outsideWork(OutsideWork::Clock clock = OutsideWork::Clock::Runs);
    std::size_t outsideWorkCount() const;

    // --- Real clock (the app) ---
    void useRealClock();
    // The real clock, except that while `mayJump()` holds, nothing is posted or ready and no
    // outside work is under way, the time to the next due task passes at once: waiting on timers
    // alone takes no real time; and it stands still while outside work holds it. now() and
    // wallNow() differ from the real clock by skippedSeconds(). With `overRunningWork`, outside
    // work that keeps real pace (a transfer, a video's read) does not keep the clock from
    // jumping: only work that stands it still does, and what such work posts comes when it comes.
    void useSkippingClock(std::function<bool()> mayJump, bool overRunningWork = false);
    // Seconds the skipping clock is ahead of the real one (jumps less the time it stood still).
    double skippedSeconds() const;
    // Moves the clock `span` ahead at once, as a device left asleep that long: the loop's clock, the
    // wall clock and the time since boot alike; what fell due meanwhile runs next, in order, and a
    // repeating timer fires once. Only the virtual and the skipping clocks move so: false on the
    // plain real clock, and for a span below 0.
    bool jumpAhead(Seconds span);
    // Runs until stop(); sleeps between due times.
    void run();
    // Thread-safe.
    void stop();

    static constexpr double kDefaultVirtualStart = 1'800'000'000.0;  // 2027-01-15
    // advance() also runs what falls due this little after its target (floating-point rounding).
    static constexpr double kAdvanceTolerance = 1e-6;
    // On the real clock run() wakes once for tasks due within this span of one another: the
    // later ones run up to this early rather than after a sleep of their own.
    static constexpr double kCoalesceSeconds = 1e-3;

private:
    RunLoop();
    struct Key {
        double due;
        std::uint64_t seq;
        bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    struct Entry {
        TaskId id;
        Task task;
    };
    struct Incoming {
        Task task;
        bool fromOtherThread;
    };
    struct Watch {
        int fd;
        unsigned events;
        std::function<void(unsigned)> handler;
    };
    using IoClock = std::chrono::steady_clock;
    void drainIncoming(bool otherThreadsToo);
    bool ioAllowed(bool otherThreadsToo) const;
    bool hasIo() const { return !watches_.empty() || !ioTimers_.empty(); }
    // Waits up to `seconds` (0: not at all) for readiness, a post or stop(); runs the handlers
    // of ready descriptors and due I/O timers. Answers whether any ran.
    bool waitForIo(double seconds);
    bool runDueIoTimers();
    // Under the skipping clock: jumps to the next due task when nothing else is under way.
    bool jumpToNextDue();
    double secondsToNextIoTimer() const;
    void runDueWork(bool otherThreadsToo);
    bool runOneDueBy(double limit);
    // Runs one turn's work; the observers follow.
    template <class Work>
    void runTurn(Work&& work);
    void runTurnObservers();
    double realNow() const;

    bool virtual_ = false;
    std::function<bool()> mayJump_;  // the skipping clock's condition; empty: the real clock
    double wallOffset_ = 0;
    std::uint64_t epoch_ = 0;
    double virtualNow_ = kDefaultVirtualStart;
    std::uint64_t seq_ = 0;
    std::map<Key, Entry> queue_;
    std::map<TaskId, Key> index_;
    // The nodes of the last task run, for the next one scheduled.
    std::map<Key, Entry>::node_type spareTask_;
    std::map<TaskId, Key>::node_type spareIndex_;

    mutable std::mutex incomingMutex_;
    std::vector<Incoming> incoming_;
    // How the loop sleeps, guarded by incomingMutex_: in poll(2) on the watched descriptors and
    // wakeFd_ (an eventfd that posts and stop() write), or, with no descriptor to watch, on
    // wakeWord_ (a futex they move on).
    enum class Sleep { Awake, OnDescriptors, OnWord };
    int wakeFd_ = -1;
    std::atomic<std::uint32_t> wakeWord_ = 0;
    Sleep sleeping_ = Sleep::Awake;
    // Under incomingMutex_: what a wake must reach to end the loop's sleep (nothing when awake).
    Sleep wakeLocked();
    // Outside the lock: ends the sleep wakeLocked() answered.
    void wake(Sleep sleep);
    bool stopRequested_ = false;
    std::thread::id owner_;          // guarded by incomingMutex_
    bool holdOtherThreads_ = false;  // guarded by incomingMutex_
    std::size_t outsideWork_ = 0;    // guarded by incomingMutex_
    // The skipping clock, guarded by incomingMutex_: on, its lead over the real clock, and the
    // count of outside work holding it with the real time it stood still at.
    // Read without the lock by now() on the real clock's path.
    std::atomic<bool> skipping_ = false;
    bool overRunningWork_ = false;
    double skipped_ = 0;
    std::size_t clockHolds_ = 0;
    double heldAt_ = 0;

    std::map<WatchId, Watch> watches_;
    WatchId nextWatch_ = 1;
    std::map<std::pair<IoClock::time_point, TaskId>, Task> ioTimers_;
    std::map<TaskId, IoClock::time_point> ioTimerIndex_;
    TaskId nextIoTimer_ = 1;

    std::vector<std::pair<std::uint64_t, std::function<void()>>> turnObservers_;
    // The observers' copy for a turn, its room kept between turns.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observerRun_;
    std::uint64_t nextObserver_ = 1;
    std::uint64_t turns_ = 0;
    bool inTurnWork_ = false;
    std::uint64_t sleeps_ = 0;
    // waitForIo()'s lists, kept between waits.
    std::vector<pollfd> pollFds_;
    std::vector<WatchId> pollIds_;
};

}  // namespace foundation
