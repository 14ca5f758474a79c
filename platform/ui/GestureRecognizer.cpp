/*
 * Drives a gesture through its states. Touch callbacks store the latest touch, and setState()
 * records the new state, then runs the actions and, last, the observer. Cancelled touches end a
 * gesture in progress as Cancelled and a still Possible one as Failed.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == State::Began || state_ == State::Changed)) setState(State::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const { return touch_.locationInView(view); }

void GestureRecognizer::touchesBegan(const Touch& touch) {
    touch_ = touch;
    start_ = touch.location;
}

void GestureRecognizer::touchesMoved(const Touch& touch) { touch_ = touch; }

void GestureRecognizer::setTouchLocation(Point rootPoint) {
    touch_ = Touch{};
    touch_.location = touch_.previousLocation = rootPoint;
    start_ = rootPoint;
}

void GestureRecognizer::touchesEnded(const Touch& touch) { touch_ = touch; }

void GestureRecognizer::touchesCancelled(const Touch& touch) {
    touch_ = touch;
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::reset() { state_ = State::Possible; }

// Assigns state_ directly, so the observer isn't called either.
void GestureRecognizer::fail() {
    if (state_ == State::Possible) state_ = State::Failed;
}

void GestureRecognizer::setState(State state) {
    // Only leaving Possible is checked: going from Began to Changed doesn't ask shouldBegin again.
    // A refusal becomes Failed, which runs no action but still reaches the observer.
    if (state_ == State::Possible && state != State::Failed && state != State::Possible) {
        if (!enabled_ || (shouldBegin && !shouldBegin(*this))) state = State::Failed;
    }
    state_ = state;
    const bool fires = isContinuous() ? (state == State::Began || state == State::Changed || state == State::Ended ||
                                         state == State::Cancelled)
                                      : state == State::Ended;
    // Keeps a shared recognizer alive if an action drops its last other owner; stateObserver_ is
    // read afterwards.
    auto keep = weak_from_this().lock();
    if (fires) {
        // A copy, because an action may call addAction() and reallocate actions_ during the loop.
        auto actions = actions_;
        for (auto& action : actions) action(*this);
    }
    if (stateObserver_) {
        auto observer = stateObserver_;
        observer(*this);
    }
}

}  // namespace ui
