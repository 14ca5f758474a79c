#pragma once
// The completion of a request a screen sent, on one rule for every reply:
// - What the reply means for the student's data (`keep(value)`, given through keep()) is done on
//   every reply without an error (a step taking the whole result: on every reply), whether or not
//   the screen is still there: it captures what it needs and never the screen.
// - What it means for the screen (the loading overlay hidden, an error's message as a toast,
//   `onValue(self, value)` or `onValue(self)` for a success without one, `onError(self, error)`
//   after the toast) is done only while the screen is in place (isInPlace): still where the
//   student's steps left it, covered by a later screen or not; not once it is leaving or has left
//   its stack or presentation.
// - A screen told of the reply in its stead (its delegate, through reportTo()) hears it while that
//   screen is in place, whether or not the sender still is.
// - A screen that closes itself or opens the next screen from a reply goes through popSelf() or
//   pushOver(): they act only while the screen is in place and the top screen of its stack, never
//   on the screen above or below it.
// The screen is reached weakly; held(screen) keeps it alive until its one reply. after(screen,
// turn) and latestOf(screen, slot) drop a reply, data and screen steps alike, once a newer request
// of its kind was sent.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/foundation/Result.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakRef.h"

namespace screencompletion {

// True while `screen` stands where the student's steps left it: each controller from it up is
// among its parent's children and not on its way out, and the top one is a window's root or
// presented and not being dismissed.
bool isInPlace(const ui::ViewController& screen);
// Pops `screen` (animated) when it is in place and the top screen of its navigation stack.
bool popSelf(ui::ViewController& screen, bool animated = true);
// Pushes `next` over `screen` on the same terms.
bool pushOver(ui::ViewController& screen, ui::ViewControllerPtr next, bool animated = true);

// The screen a reply reports to (a delegate), while it is in place; one that is not a screen as it is.
template <class Delegate>
Delegate* reportTo(const ui::WeakRef<Delegate>& delegate) {
    Delegate* d = delegate.get();
    const auto* screen = dynamic_cast<const ui::ViewController*>(d);
    return !screen || isInPlace(*screen) ? d : nullptr;
}

// The requests of one kind a screen sends: each takes a turn, and a reply whose turn is no longer
// the latest was overtaken by a newer request.
class Latest {
public:
    class Turn {
    public:
        bool isCurrent() const { return *serial_ == number_; }

    private:
        friend class Latest;
        Turn(std::shared_ptr<const std::uint64_t> serial, std::uint64_t number)
            : serial_(std::move(serial)), number_(number) {}
        std::shared_ptr<const std::uint64_t> serial_;
        std::uint64_t number_;
    };
    Turn next() { return Turn(serial_, ++*serial_); }
    // Overtakes the request in flight without sending one.
    void drop() { ++*serial_; }

private:
    std::shared_ptr<std::uint64_t> serial_ = std::make_shared<std::uint64_t>(0);
};

// How a completion reaches its screen.
template <class Screen>
class Reach {
public:
    explicit Reach(Screen* screen) : weak_(ui::weakSelf(screen)) {}

    // The screen for this reply; none when it is gone. A held screen is let go here.
    std::shared_ptr<Screen> take() const {
        if (held_) return std::exchange(*held_, nullptr);
        return weak_.lock();
    }
    // `self` is what take() answered.
    bool overtaken(const Screen* self) const { return overtaken_ && overtaken_(self); }

private:
    template <class S>
    friend Reach<S> held(S* screen);
    template <class S>
    friend Reach<S> after(Reach<S> reach, Latest::Turn turn);
    template <class S, class P>
    friend Reach<S> latestOf(S* screen, std::shared_ptr<P> S::*slot);
    std::weak_ptr<Screen> weak_;
    std::shared_ptr<std::shared_ptr<Screen>> held_;
    std::function<bool(const Screen*)> overtaken_;
};

// The screen kept alive until the reply has run.
template <class Screen>
Reach<Screen> held(Screen* screen) {
    Reach<Screen> reach(screen);
    reach.held_ = std::make_shared<std::shared_ptr<Screen>>(reach.weak_.lock());
    return reach;
}
// The reply dropped once `turn` is overtaken.
template <class Screen>
Reach<Screen> after(Reach<Screen> reach, Latest::Turn turn) {
    reach.overtaken_ = [turn = std::move(turn)](const Screen*) { return !turn.isCurrent(); };
    return reach;
}
template <class Screen>
Reach<Screen> after(Screen* screen, Latest::Turn turn) {
    return after(Reach<Screen>(screen), std::move(turn));
}
// The reply dropped once the screen's `slot`, which holds the request object of its last request,
// holds another one than it does now (a newer request was sent).
template <class Screen, class Provider>
Reach<Screen> latestOf(Screen* screen, std::shared_ptr<Provider> Screen::*slot) {
    Reach<Screen> reach(screen);
    reach.overtaken_ = [sent = std::weak_ptr<Provider>(screen->*slot), slot](const Screen* self) {
        return self && sent.lock() != self->*slot;
    };
    return reach;
}

struct NoStep {};

// The data steps of a reply (see above): `before` runs ahead of the screen's steps, `after` once
// they are done (a report that follows the screen's own pop).
template <class Before, class After = NoStep>
struct Keep {
    Before before;
    After after;
};
template <class Before>
Keep<Before> keep(Before before) {
    return {std::move(before), {}};
}
template <class Before, class After>
Keep<Before, After> keep(Before before, After after) {
    return {std::move(before), std::move(after)};
}
template <class After>
Keep<NoStep, After> keepAfter(After after) {
    return {{}, std::move(after)};
}

// A step that takes the whole result runs on every reply, an error included; one that takes the
// value (or nothing, for a success without one) only on a reply without an error.
template <class Step, class Value>
void runKeep(const Step& step, const Value& result) {
    if constexpr (std::is_same_v<Step, NoStep>)
        return;
    else if constexpr (std::is_invocable_v<const Step&, const Value&>)
        step(result);
    else if (result.ok()) {
        if constexpr (std::is_same_v<Value, foundation::Status>)
            step();
        else
            step(result.value());
    }
}

// The screen's step of a successful reply: given the value, or nothing for a Status; `keepValue`
// leaves the value in `result` for a step that runs later.
template <bool keepValue, class OnValue, class Screen, class Value>
void runOnValue(const OnValue& onValue, const std::shared_ptr<Screen>& self, Value& result) {
    if constexpr (std::is_same_v<OnValue, NoStep>)
        return;
    else if constexpr (std::is_same_v<Value, foundation::Status>)
        onValue(self);
    else if constexpr (keepValue)
        onValue(self, std::as_const(result).value());
    else
        onValue(self, std::move(result).value());
}

template <class Screen, class Before, class After, class OnValue, class OnError>
auto makeCompletion(Reach<Screen> reach, Keep<Before, After> keeps, OnValue onValue, OnError onError) {
    return [reach = std::move(reach), keeps = std::move(keeps), onValue = std::move(onValue),
            onError = std::move(onError)](auto result) -> void {
        const std::shared_ptr<Screen> self = reach.take();
        if (reach.overtaken(self.get())) return;
        runKeep(keeps.before, result);
        if (self && isInPlace(*self)) {
            self->hideProgressHUD();
            if (!result.ok()) {
                self->defaultFailedSolution(result.error());
                if constexpr (!std::is_same_v<OnError, NoStep>) onError(self, result.error());
            } else {
                runOnValue<!std::is_same_v<After, NoStep>>(onValue, self, result);
            }
        }
        runKeep(keeps.after, result);
    };
}

}  // namespace screencompletion

template <class Screen, class OnValue, class OnError = screencompletion::NoStep>
auto completionFor(screencompletion::Reach<Screen> reach, OnValue onValue, OnError onError = {}) {
    return screencompletion::makeCompletion(std::move(reach), screencompletion::Keep<screencompletion::NoStep>{},
                                            std::move(onValue), std::move(onError));
}
template <class Screen, class OnValue, class OnError = screencompletion::NoStep>
auto completionFor(Screen* screen, OnValue onValue, OnError onError = {}) {
    return completionFor(screencompletion::Reach<Screen>(screen), std::move(onValue), std::move(onError));
}
template <class Screen, class Before, class After, class OnValue = screencompletion::NoStep,
          class OnError = screencompletion::NoStep>
auto completionFor(screencompletion::Reach<Screen> reach, screencompletion::Keep<Before, After> keep,
                   OnValue onValue = {}, OnError onError = {}) {
    return screencompletion::makeCompletion(std::move(reach), std::move(keep), std::move(onValue), std::move(onError));
}
template <class Screen, class Before, class After, class OnValue = screencompletion::NoStep,
          class OnError = screencompletion::NoStep>
auto completionFor(Screen* screen, screencompletion::Keep<Before, After> keep, OnValue onValue = {},
                   OnError onError = {}) {
    return completionFor(screencompletion::Reach<Screen>(screen), std::move(keep), std::move(onValue),
                         std::move(onError));
}
