#pragma once
// Timers on the main run loop: one-shot or repeating, with a movable next fire date.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace foundation {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Scheduled on the main run loop; the loop keeps the timer alive while it is valid.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // The next fire, on the main loop's clock (RunLoop::now()).
    double fireDate() const { return fireDate_; }
    void setFireDate(double date);
    // Fires now (a repeating timer keeps its schedule; a one-shot timer is then invalid).
    void fire();

    // Each does nothing to an invalidated timer.
    void pauseTimer();                                   // next fire date: the distant future
    void resumeTimer();                                  // next fire date: now
    void resumeTimerAfterTimeInterval(double interval);  // next fire date: now + interval

    static constexpr double kDistantFuture = 64'092'211'200.0;  // year 4001

private:
    Timer(double interval, bool repeats, Block block);
    void arm();
    void onFire();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    double fireDate_ = 0;
    std::uint64_t taskId_ = 0;
    std::shared_ptr<Timer> self_;  // held while scheduled
};

// Calls `fn` after `delay` seconds, keeping `target` alive until then.
template <typename T, typename Fn>
void performAfterDelay(std::shared_ptr<T> target, double delay, Fn fn);

// Calls `fn` after `delay` seconds on the main run loop. Answers the run loop's task id.
std::uint64_t dispatchAfter(double delay, std::function<void()> fn);

// Keyed delayed requests: calls `fn` after `delay` seconds, keeping `target` alive until then,
// filed under the target's identity and `key` so that it can be withdrawn before it runs.
// Main thread only.
template <typename T, typename Fn>
void performAfterDelay(std::shared_ptr<T> target, const std::string& key, double delay, Fn fn);
// Withdraws every pending request of `target`, or only those filed under `key`; the target is
// released by each withdrawn request.
void cancelPreviousPerformRequestsWithTarget(const void* target);
void cancelPreviousPerformRequestsWithTarget(const void* target, const std::string& key);
// Pending requests of `target` under `key`.
std::size_t pendingPerformRequests(const void* target, const std::string& key);
// Files a scheduled task of the run loop under `target` and `key` (used by performAfterDelay).
void filePerformRequest(const void* target, const std::string& key, std::uint64_t taskId);

template <typename T, typename Fn>
void performAfterDelay(std::shared_ptr<T> target, double delay, Fn fn) {
    dispatchAfter(delay, [target = std::move(target), fn = std::move(fn)]() mutable { fn(*target); });
}

template <typename T, typename Fn>
void performAfterDelay(std::shared_ptr<T> target, const std::string& key, double delay, Fn fn) {
    const void* identity = target.get();
    filePerformRequest(identity, key, dispatchAfter(delay, [target = std::move(target), fn = std::move(fn)]() mutable {
                           fn(*target);
                       }));
}

}  // namespace foundation
