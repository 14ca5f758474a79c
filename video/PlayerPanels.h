#pragma once
// The landscape player's chrome: the five panels over the video (title, transport, progress, the
// AirPlay and lock side bar, the volume side bar), the seek overlay in the middle and the cover
// that shows while AirPlay plays. It owns the views and says what they show; the player decides
// when. Every place is a pin on the root view or a sibling, so the frames follow the screen's size.
#include <functional>
#include <limits>
#include <memory>
#include <string>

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
    // Whether anything that shows the position is on show: the panels or the seek overlay.
    bool positionOnShow() const;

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

    // The views, made by build.
    const ui::ViewPtr& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const ui::ViewPtr& controlView() const { return controlView_; }
    const std::shared_ptr<ui::Button>& previousButton() const { return previousButton_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const ui::ViewPtr& progressView() const { return progressView_; }
    const std::shared_ptr<VeSlider>& videoProgressSlider() const { return videoProgressSlider_; }
    const std::shared_ptr<ui::Label>& currentTimeLabel() const { return currentTimeLabel_; }
    const std::shared_ptr<ui::Label>& remainingTimeLabel() const { return remainingTimeLabel_; }
    const ui::ViewPtr& progressBackView() const { return progressBackView_; }
    const ui::ViewPtr& progressBufferView() const { return progressBufferView_; }
    const ui::ViewPtr& showProgressView() const { return showProgressView_; }
    const std::shared_ptr<ui::ImageView>& progressDirectionImage() const { return progressDirectionImage_; }
    const std::shared_ptr<ZRLabel>& currentProgressLabel() const { return currentProgressLabel_; }
    const ui::ViewPtr& airplayView() const { return airplayView_; }
    const std::shared_ptr<ui::Button>& noAirplayButton() const { return noAirplayButton_; }
    const std::shared_ptr<ui::Button>& lockScreenButton() const { return lockScreenButton_; }
    const ui::ViewPtr& volumeSliderView() const { return volumeSliderView_; }
    const std::shared_ptr<VeSlider>& volumeSlider() const { return volumeSlider_; }
    const std::shared_ptr<ui::ImageView>& volumeImage() const { return volumeImage_; }
    const ui::ViewPtr& airPlayActiveView() const { return airPlayActiveView_; }
    const std::shared_ptr<ui::ImageView>& airPlayActiveImage() const { return airPlayActiveImage_; }

private:
    void buildAirPlayCover(ui::View& root);
    void buildTitle(ui::View& root);
    void buildProgress(ui::View& root);
    void buildControls(ui::View& root);
    void buildAirPlay(ui::View& root, bool locked);
    void buildVolume(ui::View& root);
    void showVolumeIcon(float volume);
    void buildSeekOverlay(ui::View& root);

    ui::ViewPtr titleView_;
    std::shared_ptr<ui::Label> titleLabel_;
    ui::ViewPtr controlView_;
    std::shared_ptr<ui::Button> previousButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> playButton_;
    ui::ViewPtr progressView_;
    std::shared_ptr<VeSlider> videoProgressSlider_;
    std::shared_ptr<ui::Label> currentTimeLabel_;
    std::shared_ptr<ui::Label> remainingTimeLabel_;
    ui::ViewPtr progressBackView_;
    ui::ViewPtr progressBufferView_;
    ui::ViewPtr showProgressView_;
    std::shared_ptr<ui::ImageView> progressDirectionImage_;
    std::shared_ptr<ZRLabel> currentProgressLabel_;
    ui::ViewPtr airplayView_;
    std::shared_ptr<ui::Button> noAirplayButton_;
    std::shared_ptr<ui::Button> lockScreenButton_;
    ui::ViewPtr volumeSliderView_;
    std::shared_ptr<VeSlider> volumeSlider_;
    std::shared_ptr<ui::ImageView> volumeImage_;
    ui::ViewPtr airPlayActiveView_;
    std::shared_ptr<ui::ImageView> airPlayActiveImage_;
    Actions actions_;
    foundation::ObserverToken volumeObservation_;
    // The whole seconds of the position and the length (NaN: none yet), and their clock texts.
    double shownSecond_ = std::numeric_limits<double>::quiet_NaN();
    double shownLength_ = std::numeric_limits<double>::quiet_NaN();
    std::string shownCurrent_;
    std::string shownTotal_;
};
