/*
 * Builds the panels laid over the landscape video and keeps their texts, pictures and sliders up
 * to date. `build` has to come first, since the show and volume functions use the views it
 * creates. Touches travel outwards through the stored actions, and the owner's answers come back
 * through the show functions. Five panels fade together, while the AirPlay cover and the seek
 * overlay each have their own visibility. Volume goes through the shared system volume, which is
 * read back for display.
 */
#include "video/PlayerPanels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/ClockText.h"
#include "platform/media/SystemVolume.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ZRLabel.h"
#include "video/VeSlider.h"

namespace {

using ui::Color;

const Color kPanelColor = Color::rgb255(33, 34, 36);
const Color kSeparatorColor = Color::rgb255(0, 0, 0, 0.1);
const Color kThemeYellow = Color::rgb255(247, 203, 13);
const Color kTrackGray = Color::rgb255(102, 102, 102);
// The title panel's back arrow, square.
constexpr double kBackSize = 60;

ui::ViewPtr makePanel() {
    auto panel = std::make_shared<ui::View>();
    panel->setBackgroundColor(kPanelColor);
    panel->setAlpha(PlayerPanels::kPanelAlpha);
    return panel;
}

// Without a name the button has no picture yet; the previous, next and lock buttons get theirs
// later from the show functions.
std::shared_ptr<ui::Button> makeButton(const std::string& image = {}) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    if (!image.empty()) button->setImage(ui::Image::named(image), ui::ControlState::Normal);
    return button;
}

// Whether `text` is `head` followed by `tail`.
bool isJoinedText(const std::string& text, std::string_view head, std::string_view tail) {
    // The size test rules out an overlap of the two parts: "0:0" starts with "0:" and ends with
    // ":0", yet it is not "0::0". Comparing in pieces also avoids building the joined string.
    return text.size() == head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail);
}

// A clear button with no action of its own, laid over bare parts of a panel to take the touches
// there.
std::shared_ptr<ui::Button> makeCover() {
    auto cover = makeButton();
    cover->setBackgroundColor(Color::clear());
    return cover;
}

// An empty label serves as a coloured strip; its size comes from the caller's pins.
std::shared_ptr<ui::Label> makeSeparator() {
    auto separator = std::make_shared<ui::Label>();
    separator->setBackgroundColor(kSeparatorColor);
    return separator;
}

// A control action that calls `fn` (a copy: the control may outlive the panels).
auto calling(std::function<void()> fn) {
    // The check lets the owner leave an action unset; the control then does nothing.
    return [fn = std::move(fn)](ui::Control&) {
        if (fn) fn();
    };
}

void setImage(ui::Button& button, const char* name) {
    button.setImage(ui::Image::named(name), ui::ControlState::Normal);
}

}  // namespace

// The order matters twice. The actions are stored first because the builders copy them into the
// controls, and the control panel is pinned to the progress panel, so buildProgress must run
// before buildControls. Views added later also lie above earlier ones, which puts the AirPlay
// cover at the bottom and the seek overlay on top.
void PlayerPanels::build(ui::View& root, Actions actions, bool locked) {
    actions_ = std::move(actions);
    buildAirPlayCover(root);
    buildTitle(root);
    buildProgress(root);
    buildControls(root);
    buildAirPlay(root, locked);
    buildVolume(root);
    buildSeekOverlay(root);
}

void PlayerPanels::buildAirPlayCover(ui::View& root) {
    airPlayActiveView_ = std::make_shared<ui::View>();
    // Starts invisible; showAirPlayCover switches it.
    airPlayActiveView_->setAlpha(0.0);
    airPlayActiveView_->setBackgroundColor(Color::rgb255(23, 23, 23));
    root.addSubview(airPlayActiveView_);
    airPlayActiveView_->pin().edges(root);
    airPlayActiveImage_ = std::make_shared<ui::ImageView>(ui::Image::named("airplay"));
    airPlayActiveView_->addSubview(airPlayActiveImage_);
    // The size comes from the image view's own frame, so the picture has to be given at
    // construction, before this pin.
    airPlayActiveImage_->pin()
        .size(airPlayActiveImage_->frame().size())
        .centerX(*airPlayActiveView_)
        .top(*airPlayActiveView_, 89.0);
    auto label = std::make_shared<ui::Label>();
    label->setText("此视频正在通过AirPlay播放");
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(Color::rgb255(153, 153, 153));
    label->setTextAlignment(ui::TextAlignment::Center);
    airPlayActiveView_->addSubview(label);
    label->pin().left(*airPlayActiveView_).right(*airPlayActiveView_).below(*airPlayActiveImage_, 23.0);
}

void PlayerPanels::buildTitle(ui::View& root) {
    titleView_ = makePanel();
    root.addSubview(titleView_);
    titleView_->pin().left(root).top(root).right(root).height(50);
    auto back = makeButton("nav_btn_back");
    back->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.back));
    titleView_->addSubview(back);
    back->pin().left(*titleView_).top(*titleView_).size({kBackSize, kBackSize});
    // Fills the rest of the title bar, from the arrow to the right edge.
    auto cover = makeCover();
    titleView_->addSubview(cover);
    cover->pin().rightOf(*back).right(*titleView_).top(*titleView_).bottom(*titleView_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextColor(Color::whiteColor());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Lets touches on the title pass to the cover beneath it.
    titleLabel_->setUserInteractionEnabled(false);
    titleView_->addSubview(titleLabel_);
    // Clear of the back arrow on both sides, so that it stays centred and a long title is cut
    // with "…" before the arrow.
    titleLabel_->pin().left(*titleView_, kBackSize).right(*titleView_, kBackSize).centerY(*titleView_);
}

// Lays the row out from the right edge inwards: total time, current time, then the track in
// whatever width is left. A longer time text therefore shortens the track, and the slider and
// buffer bar follow because they are pinned to it.
void PlayerPanels::buildProgress(ui::View& root) {
    progressView_ = makePanel();
    root.addSubview(progressView_);
    progressView_->pin().left(root).right(root).bottom(root).height(29);
    ui::View& panel = *progressView_;

    remainingTimeLabel_ = std::make_shared<ui::Label>();
    remainingTimeLabel_->setTextColor(kTrackGray);
    remainingTimeLabel_->setFont(ui::Font::systemFont(9));
    currentTimeLabel_ = std::make_shared<ui::Label>();
    currentTimeLabel_->setTextColor(Color::whiteColor());
    currentTimeLabel_->setFont(ui::Font::systemFont(9));
    progressBackView_ = std::make_shared<ui::View>();
    progressBackView_->setBackgroundColor(kTrackGray);
    progressBufferView_ = std::make_shared<ui::View>();
    progressBufferView_->setBackgroundColor(Color::whiteColor());
    auto upperCover = makeCover();
    auto lowerCover = makeCover();
    videoProgressSlider_ = std::make_shared<VeSlider>();
    videoProgressSlider_->setMinimumTrackTintColor(kThemeYellow);
    // The unplayed part is clear so that the gray track and the white buffer bar behind the slider
    // show through.
    videoProgressSlider_->setMaximumTrackTintColor(Color::clear());
    videoProgressSlider_->setMinimumValue(0.0f);
    // With a range of 0 to 1 the slider's value is the played fraction, whatever the video's
    // length.
    videoProgressSlider_->setMaximumValue(1.0f);
    // The order is also the stacking order: the buffer bar lies over the gray track, and the
    // slider comes last so that it is above the covers and gets the touches first.
    for (const auto& v : std::vector<ui::ViewPtr>{remainingTimeLabel_, currentTimeLabel_, progressBackView_,
                                                  progressBufferView_, upperCover, lowerCover, videoProgressSlider_}) {
        panel.addSubview(v);
    }
    remainingTimeLabel_->pin().right(panel, 20).centerY(panel);
    currentTimeLabel_->pin().leftOf(*remainingTimeLabel_).centerY(panel);
    progressBackView_->pin().left(panel, 20).leftOf(*currentTimeLabel_, 20).centerY(panel).height(1);
    // Starts with no width; showBuffered re-pins it as loading goes on.
    progressBufferView_->pin().left(*progressBackView_).top(*progressBackView_).height(*progressBackView_).width(0);
    upperCover->pin().left(panel).right(panel).top(panel).height(14);
    // Of the panel's height of 29, the upper cover takes 0 to 14 and this one 16 to 29, which
    // leaves a gap of 2 around the middle.
    lowerCover->pin().left(panel).right(panel).below(*upperCover, 2).bottom(panel);
    videoProgressSlider_->pin().top(*progressBackView_).left(*progressBackView_).right(*progressBackView_);

    videoProgressSlider_->addAction(ui::ControlEvent::TouchDown, calling(actions_.sliderDown));
    videoProgressSlider_->addAction(ui::ControlEvent::ValueChanged, calling(actions_.sliderChanged));
    videoProgressSlider_->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.sliderUp));
}

void PlayerPanels::buildControls(ui::View& root) {
    controlView_ = makePanel();
    root.addSubview(controlView_);
    // The width of 207 is three buttons of 69; changing one means changing the other.
    controlView_->pin().size({207, 44}).centerX(root).above(*progressView_, 20);
    ui::View& panel = *controlView_;
    previousButton_ = makeButton();
    // Shows the pause picture until showPlaying says otherwise.
    playButton_ = makeButton("btn_pause");
    nextButton_ = makeButton();
    // The table points at the members of actions_, and `calling` then copies each function, so
    // nothing refers to the table after this method returns.
    const std::pair<std::shared_ptr<ui::Button>, const std::function<void()>*> wiring[] = {
        {previousButton_, &actions_.previous},
        {playButton_, &actions_.play},
        {nextButton_, &actions_.next},
    };
    for (const auto& [button, fn] : wiring) {
        button->addAction(ui::ControlEvent::TouchUpInside, calling(*fn));
        panel.addSubview(button);
        button->pin().size({69, 44});
    }
    previousButton_->pin().left(panel).top(panel);
    // Centred in 207, the play button covers 69 to 138, exactly between its neighbours at 0 to 69
    // and 138 to 207.
    playButton_->pin().center(panel);
    nextButton_->pin().top(panel).right(panel);
    auto first = makeSeparator();
    auto second = makeSeparator();
    panel.addSubview(first);
    panel.addSubview(second);
    // The lines start at 69 and 138, inside the next button's area, and are visible because they
    // were added after the buttons.
    first->pin().rightOf(*previousButton_).top(panel).bottom(panel).width(1);
    second->pin().rightOf(*playButton_).top(panel).bottom(panel).width(1);
}

void PlayerPanels::buildAirPlay(ui::View& root, bool locked) {
    airplayView_ = makePanel();
    root.addSubview(airplayView_);
    // The height of 140 is two halves of 70: the route button above, the lock button below.
    airplayView_->pin().size({44, 140}).left(root).centerY(root);
    ui::View& panel = *airplayView_;
    // Only the system's route button shows.
    auto routeView = std::make_shared<media::VolumeView>();
    routeView->setShowsVolumeSlider(false);
    routeView->setShowsRouteButton(true);
    routeView->setBackgroundColor(Color::clear());
    panel.addSubview(routeView);
    routeView->pin().left(panel).right(panel).top(panel).height(70);
    // Takes the same place as the route button and is added after it, so it covers that button for
    // as long as it is visible.
    noAirplayButton_ = makeButton("sidebar_noairplay");
    panel.addSubview(noAirplayButton_);
    noAirplayButton_->pin().left(panel).right(panel).top(panel).height(70);
    auto separator = makeSeparator();
    panel.addSubview(separator);
    separator->pin().left(panel).right(panel).centerY(panel).height(1);
    lockScreenButton_ = makeButton();
    // Must follow the creation of the lock button, whose picture it sets.
    showLocked(locked);
    lockScreenButton_->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.lock));
    panel.addSubview(lockScreenButton_);
    lockScreenButton_->pin().left(panel).right(panel).top(panel, 70).height(70);
}

void PlayerPanels::buildVolume(ui::View& root) {
    volumeSliderView_ = makePanel();
    root.addSubview(volumeSliderView_);
    volumeSliderView_->pin().size({44, 140}).right(root).centerY(root);
    ui::View& panel = *volumeSliderView_;
    volumeSlider_ = std::make_shared<VeSlider>();
    // Upright: the minimum at the bottom. The pins place the slider before the turn.
    volumeSlider_->setTransformRotation(-M_PI / 2);
    volumeSlider_->setMinimumTrackTintColor(kThemeYellow);
    volumeSlider_->setMaximumTrackTintColor(kTrackGray);
    volumeSlider_->setMinimumValue(0.0f);
    volumeSlider_->setMaximumValue(1.0f);
    volumeSlider_->addAction(ui::ControlEvent::ValueChanged, calling(actions_.volumeChanged));
    panel.addSubview(volumeSlider_);
    // After the quarter turn the width of 94 is the slider's height. It is more than the panel's
    // 44, so the unturned slider starts left of the panel's edge.
    volumeSlider_->pin().width(94).top(panel, 49).left(panel, -15);
    volumeImage_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_volume"));
    panel.addSubview(volumeImage_);
    volumeImage_->pin().size(volumeImage_->frame().size()).centerX(panel).bottom(panel, 9);
    // The observer in followSystemVolume hears changes only, so the starting value is read here.
    // The icon view has to exist by now, as showVolumeIcon sets its picture.
    const float volume = media::SystemVolume::shared().volume();
    volumeSlider_->setValue(volume);
    showVolumeIcon(volume);
}

void PlayerPanels::buildSeekOverlay(ui::View& root) {
    showProgressView_ = std::make_shared<ui::View>();
    showProgressView_->setBackgroundColor(Color::white(0.5));
    showProgressView_->setAlpha(0.0);
    root.addSubview(showProgressView_);
    showProgressView_->pin().size({108, 80}).center(root);
    progressDirectionImage_ = std::make_shared<ui::ImageView>();
    showProgressView_->addSubview(progressDirectionImage_);
    progressDirectionImage_->pin()
        .left(*showProgressView_)
        .right(*showProgressView_)
        .top(*showProgressView_)
        .height(70);
    currentProgressLabel_ = std::make_shared<ZRLabel>();
    showProgressView_->addSubview(currentProgressLabel_);
    // As wide as the overlay and centred: "00:08/00:08" at 13 points is wider than 70.
    currentProgressLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Covers 60 to 75 of the overlay's 80, so it overlaps the lowest 10 of the picture; being
    // added later, it is drawn above it.
    currentProgressLabel_->pin().size({108, 15}).centerX(*showProgressView_).top(*showProgressView_, 60);
}

// Gives the same alpha to the five panels, which is what lets `hidden` judge them all by one.
// Panels not built yet are skipped. The block uses the local list by reference, so it has to run
// before `animate` returns.
void PlayerPanels::fade(double alpha) {
    const std::vector<ui::ViewPtr> panels{titleView_, controlView_, progressView_, airplayView_, volumeSliderView_};
    ui::View::animate(kPanelFade, [&] {
        for (const auto& panel : panels)
            if (panel) panel->setAlpha(alpha);
    });
}

// The title panel stands for all five, since `fade` treats them alike. A panel that is partly
// transparent still counts as shown.
bool PlayerPanels::hidden() const { return titleView_->alpha() == 0.0; }

// The position can be seen in two places, the progress panel and the seek overlay, so either one
// being visible is enough.
bool PlayerPanels::positionOnShow() const { return !hidden() || showProgressView_->alpha() > 0.0; }

// Spreads one position over the slider and three labels. A length of zero or less means unknown:
// the slider goes to 0 and the total reads as zero, which also avoids dividing by it.
void PlayerPanels::showTime(double seconds, double length) {
    const bool known = length > 0;
    // Set at each call, ahead of the shortcuts below, so the slider moves smoothly between whole
    // seconds: 30 s of 120 s gives 0.25.
    videoProgressSlider_->setValue(known ? static_cast<float>(seconds / length) : 0.0f);
    // The texts show whole seconds: they are formatted again only when a whole second changes.
    const double second = std::floor(seconds);
    const double lengthSecond = std::floor(known ? length : 0.0);
    // Calls at 8.2 s and 8.9 s both floor to 8 and reuse the texts; 9.0 s formats them anew.
    if (second != shownSecond_ || lengthSecond != shownLength_) {
        shownSecond_ = second;
        shownLength_ = lengthSecond;
        shownCurrent_ = foundation::clockText(seconds);
        shownTotal_ = foundation::clockText(known ? length : 0.0);
    }
    const std::string& current = shownCurrent_;
    const std::string& total = shownTotal_;
    // Compares with what the labels hold, not with the cached second, so labels made by a new
    // build get their texts even if the time has not moved.
    if (currentTimeLabel_->text() == current && isJoinedText(remainingTimeLabel_->text(), "/", total) &&
        isJoinedText(currentProgressLabel_->text(), current + "/", total))
        return;
    currentTimeLabel_->setText(current);
    remainingTimeLabel_->setText("/" + total);
    currentProgressLabel_->setText(current + "/" + total);
    // For "00:08/01:30" these are 5 and 11: yellow covers the first 5 characters, and white starts
    // at 5 and runs for 6, slash included. Byte counts serve as character counts because the clock
    // text is plain digits and colons.
    const auto currentLength = static_cast<std::int64_t>(current.size());
    const auto wholeLength = currentLength + 1 + static_cast<std::int64_t>(total.size());
    // The colours and the font apply to ranges of the text, so they are set after it.
    currentProgressLabel_->setColor(Color::rgb255(255, 255, 0), 0, currentLength);
    currentProgressLabel_->setColor(Color::whiteColor(), currentLength, wholeLength - currentLength);
    currentProgressLabel_->setFont(ui::Font::systemFont(13), 0, wholeLength);
}

void PlayerPanels::showBuffered(double fraction) {
    // The fraction is held to 0 to 1, so the bar cannot outgrow its track: 0.5 of a track 400 wide
    // gives 200, and 1.2 gives 400. The track's laid-out width is used, so before layout the
    // result is 0.
    const double width = std::clamp(fraction, 0.0, 1.0) * progressBackView_->width();
    // Re-pinned only when it moves: a pin change lays out the whole progress panel again.
    if (width != progressBufferView_->width()) progressBufferView_->pin().width(width);
}

// Changes pictures and nothing else: a button showing the "un" picture still calls its action when
// tapped.
void PlayerPanels::showEntryButtons(bool hasPrevious, bool hasNext) {
    setImage(*previousButton_, hasPrevious ? "btn_previous" : "btn_unprevious");
    setImage(*nextButton_, hasNext ? "btn_next" : "btn_unnext");
}

// The picture names what a tap would do, so it is pause while playing.
void PlayerPanels::showPlaying(bool playing) { setImage(*playButton_, playing ? "btn_pause" : "btn_play"); }

// As with the play button, the picture offers the opposite of the current state: unlock while
// locked.
void PlayerPanels::showLocked(bool locked) {
    setImage(*lockScreenButton_, locked ? "sidebar_btn_unlock" : "sidebar_btn_lock");
}

// Call it after `build`, because the observer is tied to the slider that exists at that moment. A
// slider made by a later build is followed only after another call.
void PlayerPanels::followSystemVolume() {
    volumeObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kSystemVolumeDidChangeNotification,
        [slider = std::weak_ptr<VeSlider>(volumeSlider_)](const foundation::Notification& n) {
            const auto me = slider.lock();
            // The weak pointer keeps the observer from prolonging the slider's life; a
            // notification that comes after the slider is gone is ignored.
            if (!me || !n.userInfo) return;
            const auto it = n.userInfo->find(media::kSystemVolumeParameterKey);
            // The number test guards get<float>(), which throws for other JSON types; a missing
            // key leaves the slider as it is.
            if (it != n.userInfo->end() && it->is_number()) me->setValue(it->get<float>());
        });
}

// Dropping the token is what ends the observation.
void PlayerPanels::stopFollowingVolume() { volumeObservation_.reset(); }

void PlayerPanels::stepVolume(double change) {
    auto& system = media::SystemVolume::shared();
    system.setVolume(static_cast<float>(static_cast<double>(system.volume()) + change));
    // Read back from the system instead of using the sum, so the slider and the icon show the
    // volume in force even if the request was adjusted.
    volumeSlider_->setValue(system.volume());
    showVolumeIcon(system.volume());
}

// The other direction from stepVolume: the slider is the source here, so it is not set again, and
// just the icon follows the system's answer.
void PlayerPanels::applySliderVolume() {
    auto& system = media::SystemVolume::shared();
    system.setVolume(volumeSlider_->value());
    showVolumeIcon(system.volume());
}

void PlayerPanels::showVolumeIcon(float volume) {
    // The mute picture is for exactly zero; a volume of 0.01 still shows the normal one.
    volumeImage_->setImage(ui::Image::named(volume == 0.0f ? "ico_mute" : "ico_volume"));
}

// Switches at once, without a fade. The panels lie above the cover, so they remain visible over
// it.
void PlayerPanels::showAirPlayCover(bool shown) { airPlayActiveView_->setAlpha(shown ? 1.0 : 0.0); }

void PlayerPanels::showSeekOverlay(bool forward) {
    // The direction is set before the fade, so the overlay does not appear with the picture of an
    // earlier swipe. Called again while shown, it just swaps the picture, as the alpha is already
    // 1.
    progressDirectionImage_->setImage(ui::Image::named(forward ? "ico_fast-forward" : "ico_rewind"));
    ui::View::animate(kOverlayFade, [this] { showProgressView_->setAlpha(1.0); });
}

void PlayerPanels::hideSeekOverlay() {
    // Touches the alpha alone; the picture and the time text stay as they were while the overlay
    // fades out.
    ui::View::animate(kOverlayFade, [this] { showProgressView_->setAlpha(0.0); });
}
