#pragma once
// A continuous two-finger pinch. Its scale is the ratio of the fingers' distance now to their
// distance when the pinch began, times the value last given to setScale, counted from the
// moment it was given: an action that sets the scale back to 1 after each step sees the factor
// of each step alone. Touches of one finger never begin it; pinches are driven by pinch() in
// Finger.h.
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scaleAtMark_ * factor_ / factorAtMark_; }
    void setScale(double scale);
    // Scale change per second of the run-loop clock over the last step.
    double velocity() const { return velocity_; }

    bool isContinuous() const override { return true; }
    void reset() override;

    // --- Driven by pinch() ---
    // The fingers come down about `rootPoint` (root coordinates) and move apart by `factor`.
    void pinchBegan(Point rootPoint, double factor);
    // The fingers' distance is `factor` times what it was when the pinch began.
    void pinchChanged(double factor);
    void pinchEnded();

private:
    double factor_ = 1;
    double factorAtMark_ = 1;
    double scaleAtMark_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

}  // namespace ui
