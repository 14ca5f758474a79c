#pragma once
// A continuous press: begins once the finger has stayed down `minimumPressDuration` seconds
// (a run-loop timer) without moving more than `allowableMovement` points; then every move is a
// change and lifting the finger ends it.
#include <cstdint>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double seconds) { duration_ = seconds; }
    double allowableMovement() const { return movement_; }
    void setAllowableMovement(double points) { movement_ = points; }

    bool isContinuous() const override { return true; }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void reset() override;

private:
    void cancelTimer();
    double duration_ = 0.5;
    double movement_ = 10;
    std::uint64_t timer_ = 0;
};

}  // namespace ui
