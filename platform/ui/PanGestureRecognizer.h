#pragma once
// A continuous drag: begins once the finger has moved 10 points from where it went down; every
// later move is a change; lifting ends it. The translation counts from the touch-down point (the
// first 10 points included); the velocity is that of the last move, in points per second of the
// run-loop clock. Both are vectors, the same in every (unrotated) view.
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    Point translationInView(const View* view = nullptr) const;
    void setTranslation(Point translation, const View* view = nullptr);
    Point velocityInView(const View* view = nullptr) const;

    bool isContinuous() const override { return true; }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void reset() override;

private:
    Point origin_;  // root point the translation counts from
    Point velocity_;
    double lastTime_ = 0;
};

}  // namespace ui
