#pragma once
// A discrete tap: recognized when the touch ends within 10 points of where it began.
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;

    using GestureRecognizer::GestureRecognizer;

    // Held for readers; only single taps are recognized.
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps; }

    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

private:
    int taps_ = 1;
};

}  // namespace ui
