#pragma once
// The system's volume and route view: a volume slider and a route (AirPlay) button, each of which
// can be switched off. Nothing is drawn; the flags are held for readers.
#include "platform/ui/View.h"

namespace media {

class VolumeView : public ui::View {
public:
    using ui::View::View;

    bool showsVolumeSlider() const { return showsVolumeSlider_; }
    void setShowsVolumeSlider(bool on) { showsVolumeSlider_ = on; }
    bool showsRouteButton() const { return showsRouteButton_; }
    void setShowsRouteButton(bool on) { showsRouteButton_ = on; }
    void describe(std::string& out) const override;

private:
    bool showsVolumeSlider_ = true;
    bool showsRouteButton_ = true;
};

}  // namespace media
