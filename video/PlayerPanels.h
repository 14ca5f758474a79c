#pragma once
// The landscape player's chrome: the five panels over the video (title, transport, progress, the
// AirPlay and lock side bar, the volume side bar), the seek overlay in the middle and the cover
// that shows while AirPlay plays. It owns the views and says what they show; the player decides
// when. Every place is a pin on the root view or a sibling, so the frames follow the screen's size.
#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class VeSlider;
class ZRLabel;

class PlayerPanels {
public:
    static constexpr double kPanelAlpha = 0.8;
    static constexpr double kPanelFade = 0.5;
    static constexpr double kOverlayFade = 0.25;

    // What the controls call; each is called on the main thread, by a control of these panels.
    struct Actions {
        std::function<void()> back;
        std::function<void()> previous;
        std::function<void()> play;
        std::function<void()> next;
        std::function<void()> lock;
        std::function<void()> sliderDown;
        std::function<void()> sliderChanged;
        std::function<void()> sliderUp;
        std::function<void()> volumeChanged;
    };

    // Adds the views to `root` above what it holds, in their stacking order.
    void build(ui::View& root, Actions actions, bool locked);

    // Fades the five panels to `alpha` (0 hides them).
    void fade(double alpha);
    // The alpha last set on the panels is 0: a fade under way counts as where it is heading.
    bool hidden() const;

    // The clock texts of position `seconds` in a video of `length` seconds (0 while unknown) and
    // the slider at their ratio.
    void showTime(double seconds, double length);
    // The white part of the progress track: `fraction` of its width.
    void showBuffered(double fraction);
    void showEntryButtons(bool hasPrevious, bool hasNext);
    void showPlaying(bool playing);
    void showLocked(bool locked);
    // The volume side bar and the system volume: the slider follows the system volume's changes
    // until stopFollowingVolume (the icon does not); a step or the slider sets it, and then the
    // icon shows it (muted at 0).
    void followSystemVolume();
    void stopFollowingVolume();
    void stepVolume(double change);
    void applySliderVolume();
    void showAirPlayCover(bool shown);
    // The seek overlay with its direction; hideSeekOverlay fades it out.
    void showSeekOverlay(bool forward);
    void hideSeekOverlay();

    ui::ViewPtr titleView;
    std::shared_ptr<ui::Label> titleLabel;
    ui::ViewPtr controlView;
    std::shared_ptr<ui::Button> previousButton;
    std::shared_ptr<ui::Button> nextButton;
    std::shared_ptr<ui::Button> playButton;
    ui::ViewPtr progressView;
    std::shared_ptr<VeSlider> videoProgressSlider;
    std::shared_ptr<ui::Label> currentTimeLabel;
    std::shared_ptr<ui::Label> remainingTimeLabel;
    ui::ViewPtr progressBackView;
    ui::ViewPtr progressBufferView;
    ui::ViewPtr showProgressView;
    std::shared_ptr<ui::ImageView> progressDirectionImage;
    std::shared_ptr<ZRLabel> currentProgressLabel;
    ui::ViewPtr airplayView;
    std::shared_ptr<ui::Button> noAirplayButton;
    std::shared_ptr<ui::Button> lockScreenButton;
    ui::ViewPtr volumeSliderView;
    std::shared_ptr<VeSlider> volumeSlider;
    std::shared_ptr<ui::ImageView> volumeImage;
    ui::ViewPtr airPlayActiveView;
    std::shared_ptr<ui::ImageView> airPlayActiveImage;

private:
    void buildAirPlayCover(ui::View& root);
    void buildTitle(ui::View& root);
    void buildProgress(ui::View& root);
    void buildControls(ui::View& root);
    void buildAirPlay(ui::View& root, bool locked);
    void buildVolume(ui::View& root);
    void showVolumeIcon(float volume);
    void buildSeekOverlay(ui::View& root);

    Actions actions_;
    foundation::ObserverToken volumeObservation_;
};
