#include "platform/foundation/RunLoop.h"

#include <cmath>

#include "platform/foundation/ProcessState.h"

namespace foundation {

namespace {
constexpr double kMaxWaitSeconds = 86400;
}  // namespace

RunLoop::RunLoop() = default;

RunLoop& RunLoop::main() {
    static RunLoop loop;
    static const StateReset reset("RunLoop", [] { loop.resetVirtual(); }, ProcessState::Stage::Foundation);
    return loop;
}

double RunLoop::realNow() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double RunLoop::now() const { return virtual_ ? virtualNow_ : realNow(); }

void RunLoop::post(Task task) {
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incoming_.push_back({std::move(task), std::this_thread::get_id() != owner_});
    }
    incomingCv_.notify_all();
}

RunLoop::TaskId RunLoop::schedule(double delay, Task task) {
    if (!(delay > 0)) delay = 0;
    return scheduleAt(now() + delay, std::move(task));
}

RunLoop::TaskId RunLoop::scheduleAt(double due, Task task) {
    const std::uint64_t seq = ++seq_;
    Key key{due, seq};
    queue_.emplace(key, Entry{seq, std::move(task)});
    index_.emplace(seq, key);
    return seq;
}

bool RunLoop::reschedule(TaskId id, double due) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    auto node = queue_.extract(it->second);
    Key key{due, ++seq_};
    node.key() = key;
    queue_.insert(std::move(node));
    it->second = key;
    return true;
}

void RunLoop::cancel(TaskId id) {
    auto it = index_.find(id);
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
    // Copy: an observer may add or remove observers.
    auto observers = turnObservers_;
    for (auto& [handle, fn] : observers) {
        if (fn) fn();
    }
}

void RunLoop::drainIncoming(bool otherThreadsToo) {
    std::vector<Incoming> tasks;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        if (otherThreadsToo || !holdOtherThreads_) {
            tasks.swap(incoming_);
        } else {
            std::vector<Incoming> held;
            for (auto& in : incoming_) (in.fromOtherThread ? held : tasks).push_back(std::move(in));
            incoming_.swap(held);
        }
    }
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
    if (virtual_ && it->first.due > virtualNow_) virtualNow_ = it->first.due;
    Task task = std::move(it->second.task);
    index_.erase(it->second.id);
    queue_.erase(it);
    task();
    runTurnObservers();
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
        owner_ = std::this_thread::get_id();
        holdOtherThreads_ = false;
    }
    virtual_ = true;
    virtualNow_ = startTime;
    ++epoch_;
}

void RunLoop::advance(double seconds) {
    const double target = now() + (seconds > 0 ? seconds : 0);
    // Times near 1.8e9 s carry about 2.4e-7 s of rounding: steps that add up to a task's delay
    // (three advances of 0.1 s for a 0.3 s timer) must still reach it.
    const double limit = target + kAdvanceTolerance;
    for (;;) {
        drainIncoming(false);
        if (!runOneDueBy(limit)) break;
    }
    if (virtual_ && virtualNow_ < target) virtualNow_ = target;
}

void RunLoop::runUntilIdle() { runDueWork(false); }

void RunLoop::runDueWork(bool otherThreadsToo) {
    for (;;) {
        drainIncoming(otherThreadsToo);
        if (!runOneDueBy(now())) break;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double realTimeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                             std::chrono::duration<double>(realTimeout));
    for (;;) {
        runDueWork(true);
        if (predicate()) return true;
        std::unique_lock<std::mutex> lock(incomingMutex_);
        if (incoming_.empty()) {
            if (incomingCv_.wait_until(lock, deadline) == std::cv_status::timeout && incoming_.empty()) {
                lock.unlock();
                runDueWork(true);
                return predicate();
            }
        }
    }
}

std::size_t RunLoop::pendingCount() const {
    const double t = now();
    std::size_t n = 0;
    for (auto it = queue_.rbegin(); it != queue_.rend() && it->first.due > t; ++it) ++n;
    return n;
}

void RunLoop::useRealClock() { virtual_ = false; }

void RunLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        stopRequested_ = true;
    }
    incomingCv_.notify_all();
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
                stopRequested_ = false;
                return;
            }
        }
        drainIncoming(true);
        if (runOneDueBy(now())) continue;
        std::unique_lock<std::mutex> lock(incomingMutex_);
        if (!incoming_.empty() || stopRequested_) continue;
        if (queue_.empty()) {
            incomingCv_.wait(lock);
        } else {
            // A far due time (or the distant future) would overflow the clock's duration and
            // return at once: wait at most a day at a time, then look again.
            double wait = queue_.begin()->first.due - now();
            if (!(wait < kMaxWaitSeconds)) wait = kMaxWaitSeconds;
            if (wait > 0) incomingCv_.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

}  // namespace foundation
