#pragma once
// The player's slider: thumb "btn_slider", a track one point high along the top of its bounds.
#include "platform/ui/Slider.h"

class VeSlider : public ui::Slider {
public:
    VeSlider();
    // Sets the thumb image for the normal and highlighted states.
    void awakeFromNib();
    ui::Rect trackRectForBounds(const ui::Rect& bounds) const override;
};
