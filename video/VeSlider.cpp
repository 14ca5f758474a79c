/*
 * Styles the slider as it is constructed and overrides only the track's height, so its position
 * and width follow the bounds.
 */
#include "video/VeSlider.h"

#include "platform/ui/Image.h"

VeSlider::VeSlider() { awakeFromNib(); }

void VeSlider::awakeFromNib() {
    setThumbImage(ui::Image::named("btn_slider"), ui::ControlState::Normal);
    setThumbImage(ui::Image::named("btn_slider"), ui::ControlState::Highlighted);
}

ui::Rect VeSlider::trackRectForBounds(const ui::Rect& bounds) const {
    ui::Rect track = bounds;
    track.height = 1.0;
    return track;
}
