/*
 * Appends the volume view's switches to its text description.
 */
#include "platform/media/VolumeView.h"

namespace media {

// With both flags at their defaults, only " routeButton" is added.
void VolumeView::describe(std::string& out) const {
    ui::View::describe(out);
    if (!showsVolumeSlider_) out += " noVolumeSlider";
    if (showsRouteButton_) out += " routeButton";
}

}  // namespace media
