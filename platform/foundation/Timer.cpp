/*
 * Runs blocks at set times on the main run loop and tracks delayed requests so that they can be
 * withdrawn by target and key. A timer lives as one loop task: the task runs the block after the
 * next date is armed, and moving the date moves that task. The timer owns itself until it is
 * invalidated or its single fire is over. Keyed requests are plain loop tasks whose ids sit in a
 * shared map, so withdrawing one means erasing its entry and cancelling its task.
 */
#include "platform/foundation/Timer.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace foundation {

// A zero, negative or NaN interval becomes 0.0001, so a repeating timer's next date can move past
// the present.
Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval > 0 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

Timer::~Timer() {
    if (taskId_) RunLoop::main().cancel(taskId_);
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
    // The loop task captures a bare `this`, so this self-reference keeps the timer alive when the
    // caller drops the returned pointer.
    timer->self_ = timer;
    timer->fireDate_ = RunLoop::main().now() + timer->interval_;
    timer->arm();
    return timer;
}

void Timer::arm() {
    auto& loop = RunLoop::main();
    if (taskId_ && loop.reschedule(taskId_, fireDate_)) return;
    taskId_ = loop.scheduleAt(fireDate_, [this] { onFire(); });
}

void Timer::onFire() {
    // The running task is spent: with the id cleared, arm() schedules a new task and an
    // invalidate() from the block has none to cancel.
    taskId_ = 0;
    if (!valid_) return;
    auto keep = shared_from_this();
    if (repeats_) {
        // The next fire keeps the period from the scheduled date, never in the past.
        const double now = RunLoop::main().now();
        double next = fireDate_ + interval_;
        // With interval 10 and fire date 100, a fire at 103 gives 110, but one at 125 gives 135:
        // missed fires are skipped, not made up.
        if (next <= now) next = now + interval_;
        fireDate_ = next;
        // Armed before the block runs, so that a setFireDate() or invalidate() inside it acts on
        // the next fire.
        arm();
    } else {
        valid_ = false;
    }
    if (auto block = block_) block(*this);  // a copy: the block may invalidate the timer
    if (!valid_) {
        block_ = nullptr;
        self_.reset();
    }
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (taskId_) {
        RunLoop::main().cancel(taskId_);
        taskId_ = 0;
    }
    // Without this reference, resetting self_ could destroy the timer before block_ is cleared
    // below.
    auto keep = self_;  // the block may own captures that must outlive this call
    self_.reset();
    block_ = nullptr;
}

void Timer::setFireDate(double date) {
    if (!valid_) return;
    fireDate_ = date;
    arm();
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = shared_from_this();
    if (!repeats_) {
        valid_ = false;
        if (taskId_) RunLoop::main().cancel(taskId_);
        taskId_ = 0;
    }
    if (auto block = block_) block(*this);  // a copy: the block may invalidate the timer
    if (!valid_) {
        block_ = nullptr;
        self_.reset();
    }
}

// A paused timer is still valid and scheduled, so it keeps itself and its block alive until
// invalidated.
void Timer::pauseTimer() { setFireDate(kDistantFuture); }
void Timer::resumeTimer() { setFireDate(RunLoop::main().now()); }
void Timer::resumeTimerAfterTimeInterval(double interval) { setFireDate(RunLoop::main().now() + interval); }

std::uint64_t dispatchAfter(double delay, std::function<void()> fn) {
    return RunLoop::main().schedule(delay, std::move(fn));
}

namespace {
// Pending keyed requests: target → (key, task id). Entries whose task has run or was dropped
// are pruned as the map is used.
std::multimap<const void*, std::pair<std::string, std::uint64_t>>& performRequests() {
    VELLORA_CHECK_MAIN_THREAD();
    static std::multimap<const void*, std::pair<std::string, std::uint64_t>> requests;
    static const StateReset reset(
        "performRequests", [] { requests.clear(); }, ProcessState::Stage::Foundation);
    return requests;
}

template <class Pred>
void withdraw(const void* target, Pred matches) {
    auto& requests = performRequests();
    auto [first, last] = requests.equal_range(target);
    std::vector<std::uint64_t> ids;
    for (auto it = first; it != last;) {
        if (matches(it->second.first)) {
            ids.push_back(it->second.second);
            it = requests.erase(it);
        } else {
            ++it;
        }
    }
    // Cancelling drops the task and the target it holds, which may file or withdraw requests.
    for (std::uint64_t id : ids) RunLoop::main().cancel(id);
}
}  // namespace

void filePerformRequest(const void* target, const std::string& key, std::uint64_t taskId) {
    auto& requests = performRequests();
    for (auto it = requests.begin(); it != requests.end();) {
        it = RunLoop::main().isScheduled(it->second.second) ? std::next(it) : requests.erase(it);
    }
    // Filing the same target and key twice keeps both entries; they are counted and withdrawn
    // together.
    requests.emplace(target, std::make_pair(key, taskId));
}

void cancelPreviousPerformRequestsWithTarget(const void* target) {
    withdraw(target, [](const std::string&) { return true; });
}

void cancelPreviousPerformRequestsWithTarget(const void* target, const std::string& key) {
    withdraw(target, [&key](const std::string& k) { return k == key; });
}

std::size_t pendingPerformRequests(const void* target, const std::string& key) {
    std::size_t n = 0;
    auto [first, last] = performRequests().equal_range(target);
    for (auto it = first; it != last; ++it) {
        if (it->second.first == key && RunLoop::main().isScheduled(it->second.second)) ++n;
    }
    return n;
}

}  // namespace foundation
