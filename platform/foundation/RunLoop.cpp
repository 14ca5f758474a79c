/*
 * Runs tasks, timers and descriptor handlers one turn at a time on the loop's thread. post()
 * appends to incoming_ from any thread; drainIncoming() moves those tasks into queue_, ordered by
 * due time, and runOneDueBy() takes the earliest and hands it to runTurn(), which runs the
 * observers after it. When nothing is due, waitForIo() sleeps, then runs ready handlers and I/O
 * timers. incomingMutex_ guards what posting threads and the loop must agree on: the sleep state,
 * the stop flag and the skipping clock's counts. The queue and the watches belong to the loop's
 * thread and take no lock.
 */
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/foundation/Check.h"
#include "platform/foundation/ProcessState.h"

namespace foundation {

namespace {
// The longest single sleep. In milliseconds it is 86,400,000, which fits the int that poll(2)
// takes.
constexpr double kMaxWaitSeconds = 86400;

// The futex call works on a plain 32-bit word in memory, so the cast below needs an atomic of the
// same size with no lock of its own.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* futexWord(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

// Sleeps while `word` holds `seen`, at most `ms` milliseconds.
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int ms) {
    // 1500 ms becomes 1 s and 500,000,000 ns. The kernel compares the word with `seen` before
    // sleeping, so a word moved on just before the call makes it return at once.
    const timespec timeout{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    ::syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
}  // namespace

RunLoop::RunLoop() {
    // Non-blocking, so that neither a posting thread's write nor the loop's read can stall.
    // Without this descriptor nothing could end a sleep in poll(2) early, hence the abort.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) std::abort();
}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    // The reset leaves the loop on its virtual clock, whereas a newly built loop starts on the
    // real one.
    static const StateReset reset(
        "RunLoop", [] { loop.resetVirtual(); }, ProcessState::Stage::Foundation);
    return loop;
}

template <class Work>
void RunLoop::runTurn(Work&& work) {
    {
        // Restored also when the work throws, and for a loop run from within a turn's work.
        struct Mark {
            bool& flag;
            bool outer;
            ~Mark() { flag = outer; }
        } mark{inTurnWork_, inTurnWork_};
        inTurnWork_ = true;
        work();
    }
    // The mark is already restored here, so in an outermost turn the observers see inTurnWork() as
    // false. Work that throws skips them.
    runTurnObservers();
}

double RunLoop::realNow() const {
    using namespace std::chrono;
    // Read once: from then on the monotonic clock alone moves the loop's time.
    static const double wallAtStart = duration<double>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point steadyAtStart = steady_clock::now();
    // If the first call read 1000 s and 5 s of monotonic time have passed since, this answers 1005
    // even when the wall clock was set back meanwhile.
    return wallAtStart + duration<double>(steady_clock::now() - steadyAtStart).count();
}

double RunLoop::now() const {
    if (virtual_) return virtualNow_;
    // A quick way out that spares the plain real clock the mutex; the flag is read again under the
    // lock before the other fields are used.
    if (!skipping_.load(std::memory_order_relaxed)) return realNow();
    std::lock_guard<std::mutex> lock(incomingMutex_);
    if (!skipping_) return realNow();
    // With a lead of 30 s and a hold taken at 1000, this stays at 1030 while real time goes on to
    // 1002. The release then cuts the lead to 28, and 1002 + 28 is 1030 again, so the clock goes
    // on without a step.
    return (clockHolds_ > 0 ? heldAt_ : realNow()) + skipped_;
}

double RunLoop::skippedSeconds() const {
    std::lock_guard<std::mutex> lock(incomingMutex_);
    return skipped_;
}

double RunLoop::wallNow() const {
    using namespace std::chrono;
    if (virtual_) return virtualNow_ + wallOffset_;
    // The system clock is read afresh, so dates follow a change of the machine's clock, which
    // now() ignores; the lead makes them jump and stand still together with now().
    const double lead = now() - realNow();  // the skipping clock's
    return duration<double>(system_clock::now().time_since_epoch()).count() + lead + wallOffset_;
}

double RunLoop::sinceBoot() const {
    if (virtual_) return virtualNow_;
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    const double lead = now() - realNow();  // the skipping clock's
    // wallOffset_ is left out on purpose: a change of the wall clock must not alter a span
    // measured since boot.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9 + lead;
}

const std::string& RunLoop::bootIdentifier() {
    // Read once, as the identifier cannot change while the process lives. If the file cannot be
    // read the result is an empty string.
    static const std::string id = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string line;
        std::getline(in, line);
        return line;
    }();
    return id;
}

RunLoop::Sleep RunLoop::wakeLocked() {
    // Moved on under the lock: a loop that has noted the old value but is not yet asleep then
    // finds the word changed and does not sleep through the post.
    if (sleeping_ == Sleep::OnWord) wakeWord_.fetch_add(1);
    return sleeping_;
}

void RunLoop::wake(Sleep sleep) {
    if (sleep == Sleep::OnDescriptors) {
        const std::uint64_t one = 1;
        // The eventfd keeps its count, so a write that comes before the loop enters poll(2) still
        // ends that wait. A failed write may be ignored: a full counter is already readable.
        [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    } else if (sleep == Sleep::OnWord) {
        futexWake(wakeWord_);
    }
}

void RunLoop::post(Task task) {
    Sleep sleep;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        // Until run() or resetVirtual() sets owner_ it matches no thread, so posts made before
        // then count as coming from another thread.
        incoming_.push_back({std::move(task), std::this_thread::get_id() != owner_});
        // Under the same lock as the append: either waitForIo() sees the task and stays awake, or
        // this sees the loop's sleep and ends it.
        sleep = wakeLocked();
    }
    wake(sleep);
}

bool RunLoop::isLoopThread() const {
    std::lock_guard<std::mutex> lock(incomingMutex_);
    return std::this_thread::get_id() == owner_;
}

RunLoop::WatchId RunLoop::watch(int fd, unsigned events, std::function<void(unsigned)> handler) {
    VELLORA_CHECK_MAIN_THREAD();
    // Ids are not reused, so an id that waitForIo() noted before a handler removed its watch
    // cannot match a newer watch on the same descriptor number.
    const WatchId id = nextWatch_++;
    watches_.emplace(id, Watch{fd, events, std::move(handler)});
    return id;
}

void RunLoop::setWatchEvents(WatchId id, unsigned events) {
    VELLORA_CHECK_MAIN_THREAD();
    // An unknown id is ignored. With `events` at 0 the watch stays registered but is left out of
    // the wait.
    if (auto it = watches_.find(id); it != watches_.end()) it->second.events = events;
}

void RunLoop::unwatch(WatchId id) {
    VELLORA_CHECK_MAIN_THREAD();
    watches_.erase(id);
}

RunLoop::TaskId RunLoop::scheduleIoTimer(Seconds delay, Task task) {
    VELLORA_CHECK_MAIN_THREAD();
    const double seconds = delay.count();
    const TaskId id = nextIoTimer_++;
    const auto due = IoClock::now() + std::chrono::duration_cast<IoClock::duration>(
                                          std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    // The id in the key keeps timers with the same due time apart and in the order they were set.
    // ioTimerIndex_ remembers the due time, so that cancelling can rebuild the key.
    ioTimers_.emplace(std::make_pair(due, id), std::move(task));
    ioTimerIndex_.emplace(id, due);
    return id;
}

void RunLoop::cancelIoTimer(TaskId id) {
    VELLORA_CHECK_MAIN_THREAD();
    auto it = ioTimerIndex_.find(id);
    if (it == ioTimerIndex_.end()) return;
    ioTimers_.erase(std::make_pair(it->second, id));
    ioTimerIndex_.erase(it);
}

double RunLoop::secondsToNextIoTimer() const {
    if (ioTimers_.empty()) return kMaxWaitSeconds;
    // Negative when a timer is overdue; waitForIo() then does not sleep.
    return std::chrono::duration<double>(ioTimers_.begin()->first.first - IoClock::now()).count();
}

bool RunLoop::runDueIoTimers() {
    if (ioTimers_.empty()) return false;
    bool ran = false;
    const auto now = IoClock::now();
    // Only those due now: a timer a handler sets for "at once" runs at the next look.
    std::vector<TaskId> due;
    for (auto it = ioTimers_.begin(); it != ioTimers_.end() && it->first.first <= now; ++it)
        due.push_back(it->first.second);
    for (const TaskId id : due) {
        auto at = ioTimerIndex_.find(id);
        if (at == ioTimerIndex_.end()) continue;  // cancelled by an earlier one
        // Taken out of both maps before it runs, so the handler may cancel its own id or set new
        // timers; the node keeps the task alive meanwhile.
        auto node = ioTimers_.extract(std::make_pair(at->second, id));
        ioTimerIndex_.erase(at);
        runTurn(node.mapped());
        ran = true;
    }
    return ran;
}

bool RunLoop::ioAllowed(bool otherThreadsToo) const {
    if (otherThreadsToo) return true;
    std::lock_guard<std::mutex> lock(incomingMutex_);
    return !holdOtherThreads_;
}

bool RunLoop::waitForIo(double seconds) {
    // The lists kept from the last wait (a wait within a handler makes its own).
    std::vector<pollfd> fds = std::move(pollFds_);
    std::vector<WatchId> ids = std::move(pollIds_);
    fds.clear();
    ids.clear();
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const auto& [id, w] : watches_) {
        short events = 0;
        if (w.events & kReadable) events |= POLLIN;
        if (w.events & kWritable) events |= POLLOUT;
        // poll(2) reports errors and hang-ups even when no event is asked for, so a paused watch
        // must stay out of the list altogether.
        if (!events) continue;
        fds.push_back({w.fd, events, 0});
        // fds[0] is the wake descriptor, so ids[i - 1] belongs to fds[i].
        ids.push_back(id);
    }
    seconds = std::min(seconds, secondsToNextIoTimer());
    // With no descriptor of its own to watch the loop sleeps on its word, which costs less.
    const bool onWord = fds.size() == 1;
    // Asleep only with nothing posted: a post or stop() after this point wakes it.
    bool asleep = false;
    std::uint32_t seen = 0;
    if (seconds > 0) {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        asleep = incoming_.empty() && !stopRequested_;
        sleeping_ = !asleep ? Sleep::Awake : onWord ? Sleep::OnWord : Sleep::OnDescriptors;
        // Read under the lock that wakeLocked() needs, so every later change to the word differs
        // from `seen`.
        seen = wakeWord_.load();
    }
    // Rounded up: a wait shorter than a millisecond is not a busy loop.
    const int timeoutMs = asleep ? static_cast<int>(std::min(std::ceil(seconds * 1000), kMaxWaitSeconds * 1000)) : 0;
    // 0.0004 s left is rounded up to 1 ms and counts as a sleep; a wait of 0 only looks at what is
    // ready.
    if (timeoutMs > 0) ++sleeps_;
    int n = 0;
    if (!onWord) {
        n = ::poll(fds.data(), fds.size(), timeoutMs);
    } else if (timeoutMs > 0) {
        futexWait(wakeWord_, seen, timeoutMs);
    }
    if (asleep) {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        // Marked awake before the handlers run, so that posts made during them cost no system
        // call.
        sleeping_ = Sleep::Awake;
    }
    bool ran = false;
    if (n > 0) {
        if (fds[0].revents) {
            std::uint64_t count;
            // Reading sets the count back to zero, however many posts were added to it. Left
            // unread, it would make each later poll(2) return at once.
            [[maybe_unused]] const auto r = ::read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            const short revents = fds[i].revents;
            if (!revents) continue;
            // A handler may have removed this watch, or any other.
            auto it = watches_.find(ids[i - 1]);
            if (it == watches_.end()) continue;
            unsigned ready = 0;
            if (revents & POLLIN) ready |= kReadable;
            if (revents & POLLOUT) ready |= kWritable;
            if (revents & (POLLERR | POLLHUP | POLLNVAL)) ready |= kReadable | kWritable;
            auto handler = it->second.handler;  // the handler may unwatch itself
            runTurn([&] { handler(ready); });
            ran = true;
        }
    }
    if (runDueIoTimers()) ran = true;
    pollFds_ = std::move(fds);
    pollIds_ = std::move(ids);
    return ran;
}

RunLoop::TaskId RunLoop::schedule(Seconds span, Task task) {
    double delay = span.count();
    // The negated test turns NaN into 0 as well; a NaN due time would break the ordering of the
    // queue's keys.
    if (!(delay > 0)) delay = 0;
    return scheduleAt(now() + delay, std::move(task));
}

RunLoop::TaskId RunLoop::scheduleAt(double due, Task task) {
    VELLORA_CHECK_MAIN_THREAD();
    // One number serves as the task's id and as the tie-breaker that keeps tasks with equal due
    // times in scheduling order.
    const std::uint64_t seq = ++seq_;
    Key key{due, seq};
    // The nodes of the task that ran last are used again: a periodic task allocates nothing.
    if (spareTask_) {
        spareTask_.key() = key;
        spareTask_.mapped() = Entry{seq, std::move(task)};
        queue_.insert(std::move(spareTask_));
    } else {
        queue_.emplace(key, Entry{seq, std::move(task)});
    }
    if (spareIndex_) {
        spareIndex_.key() = seq;
        spareIndex_.mapped() = key;
        index_.insert(std::move(spareIndex_));
    } else {
        index_.emplace(seq, key);
    }
    return seq;
}

bool RunLoop::reschedule(TaskId id, double due) {
    VELLORA_CHECK_MAIN_THREAD();
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    auto node = queue_.extract(it->second);
    // The key gets a new sequence number, so the task goes behind those already due at that time,
    // while its id stays. Task 3 moved to time 10 after seven were scheduled gets the key (10, 8),
    // and index_ still finds it under 3.
    Key key{due, ++seq_};
    node.key() = key;
    queue_.insert(std::move(node));
    it->second = key;
    return true;
}

void RunLoop::cancel(TaskId id) {
    VELLORA_CHECK_MAIN_THREAD();
    auto it = index_.find(id);
    // Also the way out for a task that cancels itself while running: runOneDueBy() has already
    // removed it from the index.
    if (it == index_.end()) return;
    queue_.erase(it->second);
    index_.erase(it);
}

bool RunLoop::isScheduled(TaskId id) const { return index_.count(id) != 0; }

std::uint64_t RunLoop::addTurnObserver(std::function<void()> observer) {
    const auto handle = nextObserver_++;
    turnObservers_.emplace_back(handle, std::move(observer));
    return handle;
}

void RunLoop::removeTurnObserver(std::uint64_t handle) {
    for (auto it = turnObservers_.begin(); it != turnObservers_.end(); ++it) {
        if (it->first == handle) {
            turnObservers_.erase(it);
            return;
        }
    }
}

bool RunLoop::hasTurnObserver(std::uint64_t handle) const {
    for (const auto& entry : turnObservers_)
        if (entry.first == handle) return true;
    return false;
}

void RunLoop::runTurnObservers() {
    // Copy: an observer may add or remove observers. The copy's room is kept for the next turn
    // (a loop run from within an observer makes its own).
    auto observers = std::move(observerRun_);
    observers.assign(turnObservers_.begin(), turnObservers_.end());
    for (auto& [handle, fn] : observers) {
        if (fn) fn();
    }
    // Destroys the copies now, so that what they captured does not live on until the next turn;
    // the vector keeps its capacity.
    observers.clear();
    observerRun_ = std::move(observers);
    // Counted after the observers, so a turn's work and its observers read the same turnCount()
    // unless a loop runs within them.
    ++turns_;
}

void RunLoop::drainIncoming(bool otherThreadsToo) {
    std::vector<Incoming> tasks;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        if (otherThreadsToo || !holdOtherThreads_) {
            tasks.swap(incoming_);
        } else {
            std::vector<Incoming> held;
            // Splitting keeps the order within both lists; what is held goes back to wait for a
            // later drain.
            for (auto& in : incoming_) (in.fromOtherThread ? held : tasks).push_back(std::move(in));
            incoming_.swap(held);
        }
    }
    // One reading for the whole batch, so that sequence numbers alone order it. At 100, a timer
    // due at 99.5 still runs before a task just posted.
    const double t = now();
    for (auto& in : tasks) scheduleAt(t, std::move(in.task));
}

void RunLoop::holdPostsFromOtherThreads(bool hold) {
    std::lock_guard<std::mutex> lock(incomingMutex_);
    holdOtherThreads_ = hold;
}

bool RunLoop::runOneDueBy(double limit) {
    if (queue_.empty()) return false;
    auto it = queue_.begin();
    if (it->first.due > limit) return false;
    // Only ever forwards: an overdue task runs without setting the clock back.
    if (virtual_ && it->first.due > virtualNow_) virtualNow_ = it->first.due;
    // Moved into a local, so the running task survives even if it calls resetVirtual(), which
    // clears the queue.
    Task task = std::move(it->second.task);
    // Removed before it runs: during its own run a task is no longer scheduled, and when it
    // schedules itself again it gets these nodes back.
    spareIndex_ = index_.extract(it->second.id);
    spareTask_ = queue_.extract(it);
    // A moved-from std::function may still hold something; clearing it keeps the spare node from
    // prolonging the life of captured objects.
    spareTask_.mapped().task = nullptr;
    runTurn(task);
    return true;
}

void RunLoop::resetVirtual(double startTime) {
    queue_.clear();
    index_.clear();
    turnObservers_.clear();
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incoming_.clear();
        stopRequested_ = false;
        // The calling thread becomes the loop's own, which decides whose posts a later hold keeps
        // back.
        owner_ = std::this_thread::get_id();
        holdOtherThreads_ = false;
    }
    virtual_ = true;
    mayJump_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        skipping_ = false;
        overRunningWork_ = false;
        // The counts of outside work stay as they are: handles still held each take one off when
        // released, and from zero that would wrap around.
        skipped_ = 0;
    }
    virtualNow_ = startTime;
    wallOffset_ = 0;
    ++epoch_;
    ++turns_;
}

void RunLoop::advance(Seconds span) {
    const double seconds = span.count();
    const double target = now() + (seconds > 0 ? seconds : 0);
    // Times near 1.8e9 s carry about 2.4e-7 s of rounding: steps that add up to a task's delay
    // (three advances of 0.1 s for a 0.3 s timer) must still reach it.
    const double limit = target + kAdvanceTolerance;
    for (;;) {
        // Drained before each task, so that work posted by a task at an intermediate time is
        // scheduled for that time and not for the target.
        drainIncoming(false);
        if (hasIo() && ioAllowed(false)) waitForIo(0);
        if (!runOneDueBy(limit)) break;
    }
    // From 0, advance(10) with one task due at 4 stops the clock at 4 for it and ends at 10. A
    // task within the tolerance may have moved it slightly past the target already, and it is not
    // set back.
    if (virtual_ && virtualNow_ < target) virtualNow_ = target;
}

void RunLoop::runUntilIdle() { runDueWork(false); }

void RunLoop::runDueWork(bool otherThreadsToo) {
    for (;;) {
        drainIncoming(otherThreadsToo);
        if (runOneDueBy(now())) continue;
        // Descriptors are looked at only once no task is due. If a handler ran it may have posted
        // work, so the loop starts over.
        if (hasIo() && ioAllowed(otherThreadsToo) && waitForIo(0)) continue;
        break;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Seconds realTimeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(realTimeout.count()));
    for (;;) {
        runDueWork(true);
        // Tested before the deadline, so even a timeout of 0 runs the due work and asks once.
        if (predicate()) return true;
        double left = std::chrono::duration<double>(deadline - clock::now()).count();
        if (left <= 0) return false;
        // On the real clock the next task falls due while it waits.
        if (!virtual_ && !queue_.empty()) left = std::min(left, std::max(0.0, queue_.begin()->first.due - now()));
        waitForIo(left);
    }
}

std::size_t RunLoop::pendingCount() const {
    const double t = now();
    std::size_t n = 0;
    // Walks back from the latest due time and stops at the first task not later than now: with
    // tasks due at 5, 10 and 20 it answers 1 at 10. Posts not yet drained are not counted.
    for (auto it = queue_.rbegin(); it != queue_.rend() && it->first.due > t; ++it) ++n;
    return n;
}

void RunLoop::useRealClock() {
    virtual_ = false;
    mayJump_ = nullptr;
    std::lock_guard<std::mutex> lock(incomingMutex_);
    skipping_ = false;
    overRunningWork_ = false;
}

void RunLoop::useSkippingClock(std::function<bool()> mayJump, bool overRunningWork) {
    virtual_ = false;
    mayJump_ = std::move(mayJump);
    std::lock_guard<std::mutex> lock(incomingMutex_);
    skipping_ = true;
    overRunningWork_ = overRunningWork;
    // Work already holding the clock stops it from this moment; an older heldAt_ would set now()
    // back by the time passed since.
    if (clockHolds_ > 0) heldAt_ = realNow();
}

RunLoop::OutsideWork RunLoop::outsideWork(OutsideWork::Clock clock) {
    std::lock_guard<std::mutex> lock(incomingMutex_);
    ++outsideWork_;
    // Only the first hold notes the time; further ones just raise the count, and the clock goes on
    // when the last is released.
    if (clock == OutsideWork::Clock::Stands && clockHolds_++ == 0) heldAt_ = realNow();
    return OutsideWork(this, clock);
}

std::size_t RunLoop::outsideWorkCount() const {
    std::lock_guard<std::mutex> lock(incomingMutex_);
    return outsideWork_;
}

RunLoop::OutsideWork& RunLoop::OutsideWork::operator=(OutsideWork&& other) noexcept {
    if (this != &other) {
        // What this handle held ends first. Emptying the source afterwards keeps the moved work
        // counted once.
        release();
        loop_ = other.loop_;
        clock_ = other.clock_;
        other.loop_ = nullptr;
    }
    return *this;
}

void RunLoop::OutsideWork::release() {
    RunLoop* loop = loop_;
    if (!loop) return;
    // Cleared first, so that a second release, such as the destructor's, does nothing.
    loop_ = nullptr;
    Sleep sleep = Sleep::Awake;
    {
        std::lock_guard<std::mutex> lock(loop->incomingMutex_);
        --loop->outsideWork_;
        // The time the clock stood still is taken off its lead: it goes on from where it stood.
        if (clock_ == Clock::Stands && --loop->clockHolds_ == 0 && loop->skipping_)
            loop->skipped_ -= loop->realNow() - loop->heldAt_;
        // A skipping loop asleep for the work may jump now.
        if (loop->outsideWork_ == 0 || (loop->overRunningWork_ && loop->clockHolds_ == 0)) sleep = loop->wakeLocked();
    }
    loop->wake(sleep);
}

bool RunLoop::jumpAhead(Seconds span) {
    // Written as a negation so that NaN is refused too.
    if (!(span.count() >= 0)) return false;
    if (virtual_) {
        virtualNow_ += span.count();
        return true;
    }
    std::lock_guard<std::mutex> lock(incomingMutex_);
    if (!skipping_) return false;
    skipped_ += span.count();
    return true;
}

bool RunLoop::jumpToNextDue() {
    if (virtual_ || !mayJump_ || queue_.empty()) return false;
    const double wait = queue_.begin()->first.due - now();
    // A task already due needs no jump, and one a day or more away is not jumped to. mayJump_() is
    // asked before the mutex is taken, so it may itself use calls that lock it.
    if (!(wait > 0) || !(wait < kMaxWaitSeconds) || !mayJump_()) return false;
    // What is ready on a descriptor runs first: its answer may be what the loop waits for.
    if (hasIo() && waitForIo(0)) return true;
    std::lock_guard<std::mutex> lock(incomingMutex_);
    // Checked under the lock that post() and outsideWork() take, so neither can slip in between
    // this check and the jump.
    if (!incoming_.empty() || stopRequested_ || (overRunningWork_ ? clockHolds_ : outsideWork_) > 0) return false;
    // At 100 with the next task due at 160 the lead grows by 60, and run() finds the task due on
    // its next pass.
    skipped_ += wait;
    return true;
}

void RunLoop::stop() {
    Sleep sleep;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        stopRequested_ = true;
        sleep = wakeLocked();
    }
    wake(sleep);
}

void RunLoop::run() {
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        owner_ = std::this_thread::get_id();
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(incomingMutex_);
            if (stopRequested_) {
                // Used up here, so a later run() starts afresh; a stop() made before run() ends
                // that run before any task.
                stopRequested_ = false;
                return;
            }
        }
        drainIncoming(true);
        // At 100 a task due at 100.0005 runs now. The virtual clock gets no such margin, as
        // running early would move it ahead.
        if (runOneDueBy(now() + (virtual_ ? 0 : kCoalesceSeconds))) continue;
        if (jumpToNextDue()) continue;
        // A far due time (or the distant future): wait at most a day at a time, then look again.
        double wait = queue_.empty() ? kMaxWaitSeconds : queue_.begin()->first.due - now();
        if (!(wait < kMaxWaitSeconds)) wait = kMaxWaitSeconds;
        waitForIo(wait > 0 ? wait : 0);
    }
}

}  // namespace foundation
