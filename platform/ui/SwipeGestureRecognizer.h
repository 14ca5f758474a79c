#pragma once
// A discrete swipe: recognized during the move in which the finger has gone 50 points in an
// allowed direction while straying at most half that distance across it.
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    static constexpr double kMinimumDistance = 50;

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned directions) { direction_ = directions; }

    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

private:
    unsigned direction_ = Right;
};

}  // namespace ui
