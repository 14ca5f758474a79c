#include "video/PlayerPanels.h"

#include <algorithm>
#include <cmath>
#include <string>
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

std::shared_ptr<ui::Button> makeButton(const std::string& image = {}) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    if (!image.empty()) button->setImage(ui::Image::named(image), ui::ControlState::Normal);
    return button;
}

std::shared_ptr<ui::Button> makeCover() {
    auto cover = makeButton();
    cover->setBackgroundColor(Color::clear());
    return cover;
}

std::shared_ptr<ui::Label> makeSeparator() {
    auto separator = std::make_shared<ui::Label>();
    separator->setBackgroundColor(kSeparatorColor);
    return separator;
}

// A control action that calls `fn` (a copy: the control may outlive the panels).
auto calling(std::function<void()> fn) {
    return [fn = std::move(fn)](ui::Control&) {
        if (fn) fn();
    };
}

void setImage(ui::Button& button, const char* name) {
    button.setImage(ui::Image::named(name), ui::ControlState::Normal);
}

}  // namespace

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
    airPlayActiveView = std::make_shared<ui::View>();
    airPlayActiveView->setAlpha(0.0);
    airPlayActiveView->setBackgroundColor(Color::rgb255(23, 23, 23));
    root.addSubview(airPlayActiveView);
    airPlayActiveView->pin().edges(root);
    airPlayActiveImage = std::make_shared<ui::ImageView>(ui::Image::named("airplay"));
    airPlayActiveView->addSubview(airPlayActiveImage);
    airPlayActiveImage->pin()
        .size(airPlayActiveImage->frame().size())
        .centerX(*airPlayActiveView)
        .top(*airPlayActiveView, 89.0);
    auto label = std::make_shared<ui::Label>();
    label->setText("此视频正在通过AirPlay播放");
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(Color::rgb255(153, 153, 153));
    label->setTextAlignment(ui::TextAlignment::Center);
    airPlayActiveView->addSubview(label);
    label->pin().left(*airPlayActiveView).right(*airPlayActiveView).below(*airPlayActiveImage, 23.0);
}

void PlayerPanels::buildTitle(ui::View& root) {
    titleView = makePanel();
    root.addSubview(titleView);
    titleView->pin().left(root).top(root).right(root).height(50);
    auto back = makeButton("nav_btn_back");
    back->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.back));
    titleView->addSubview(back);
    back->pin().left(*titleView).top(*titleView).size({kBackSize, kBackSize});
    auto cover = makeCover();
    titleView->addSubview(cover);
    cover->pin().rightOf(*back).right(*titleView).top(*titleView).bottom(*titleView);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(Color::whiteColor());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setUserInteractionEnabled(false);
    titleView->addSubview(titleLabel);
    // Clear of the back arrow on both sides, so that it stays centred and a long title is cut
    // with "…" before the arrow.
    titleLabel->pin().left(*titleView, kBackSize).right(*titleView, kBackSize).centerY(*titleView);
}

void PlayerPanels::buildProgress(ui::View& root) {
    progressView = makePanel();
    root.addSubview(progressView);
    progressView->pin().left(root).right(root).bottom(root).height(29);
    ui::View& panel = *progressView;

    remainingTimeLabel = std::make_shared<ui::Label>();
    remainingTimeLabel->setTextColor(kTrackGray);
    remainingTimeLabel->setFont(ui::Font::systemFont(9));
    currentTimeLabel = std::make_shared<ui::Label>();
    currentTimeLabel->setTextColor(Color::whiteColor());
    currentTimeLabel->setFont(ui::Font::systemFont(9));
    progressBackView = std::make_shared<ui::View>();
    progressBackView->setBackgroundColor(kTrackGray);
    progressBufferView = std::make_shared<ui::View>();
    progressBufferView->setBackgroundColor(Color::whiteColor());
    auto upperCover = makeCover();
    auto lowerCover = makeCover();
    videoProgressSlider = std::make_shared<VeSlider>();
    videoProgressSlider->setMinimumTrackTintColor(kThemeYellow);
    videoProgressSlider->setMaximumTrackTintColor(Color::clear());
    videoProgressSlider->setMinimumValue(0.0f);
    videoProgressSlider->setMaximumValue(1.0f);
    for (const auto& v : std::vector<ui::ViewPtr>{remainingTimeLabel, currentTimeLabel, progressBackView,
                                                  progressBufferView, upperCover, lowerCover, videoProgressSlider}) {
        panel.addSubview(v);
    }
    remainingTimeLabel->pin().right(panel, 20).centerY(panel);
    currentTimeLabel->pin().leftOf(*remainingTimeLabel).centerY(panel);
    progressBackView->pin().left(panel, 20).leftOf(*currentTimeLabel, 20).centerY(panel).height(1);
    progressBufferView->pin().left(*progressBackView).top(*progressBackView).height(*progressBackView).width(0);
    upperCover->pin().left(panel).right(panel).top(panel).height(14);
    lowerCover->pin().left(panel).right(panel).below(*upperCover, 2).bottom(panel);
    videoProgressSlider->pin().top(*progressBackView).left(*progressBackView).right(*progressBackView);

    videoProgressSlider->addAction(ui::ControlEvent::TouchDown, calling(actions_.sliderDown));
    videoProgressSlider->addAction(ui::ControlEvent::ValueChanged, calling(actions_.sliderChanged));
    videoProgressSlider->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.sliderUp));
}

void PlayerPanels::buildControls(ui::View& root) {
    controlView = makePanel();
    root.addSubview(controlView);
    controlView->pin().size({207, 44}).centerX(root).above(*progressView, 20);
    ui::View& panel = *controlView;
    previousButton = makeButton();
    playButton = makeButton("btn_pause");
    nextButton = makeButton();
    const std::pair<std::shared_ptr<ui::Button>, const std::function<void()>*> wiring[] = {
        {previousButton, &actions_.previous},
        {playButton, &actions_.play},
        {nextButton, &actions_.next},
    };
    for (const auto& [button, fn] : wiring) {
        button->addAction(ui::ControlEvent::TouchUpInside, calling(*fn));
        panel.addSubview(button);
        button->pin().size({69, 44});
    }
    previousButton->pin().left(panel).top(panel);
    playButton->pin().center(panel);
    nextButton->pin().top(panel).right(panel);
    auto first = makeSeparator();
    auto second = makeSeparator();
    panel.addSubview(first);
    panel.addSubview(second);
    first->pin().rightOf(*previousButton).top(panel).bottom(panel).width(1);
    second->pin().rightOf(*playButton).top(panel).bottom(panel).width(1);
}

void PlayerPanels::buildAirPlay(ui::View& root, bool locked) {
    airplayView = makePanel();
    root.addSubview(airplayView);
    airplayView->pin().size({44, 140}).left(root).centerY(root);
    ui::View& panel = *airplayView;
    // Only the system's route button shows.
    auto routeView = std::make_shared<media::VolumeView>();
    routeView->setShowsVolumeSlider(false);
    routeView->setShowsRouteButton(true);
    routeView->setBackgroundColor(Color::clear());
    panel.addSubview(routeView);
    routeView->pin().left(panel).right(panel).top(panel).height(70);
    noAirplayButton = makeButton("sidebar_noairplay");
    panel.addSubview(noAirplayButton);
    noAirplayButton->pin().left(panel).right(panel).top(panel).height(70);
    auto separator = makeSeparator();
    panel.addSubview(separator);
    separator->pin().left(panel).right(panel).centerY(panel).height(1);
    lockScreenButton = makeButton();
    showLocked(locked);
    lockScreenButton->addAction(ui::ControlEvent::TouchUpInside, calling(actions_.lock));
    panel.addSubview(lockScreenButton);
    lockScreenButton->pin().left(panel).right(panel).top(panel, 70).height(70);
}

void PlayerPanels::buildVolume(ui::View& root) {
    volumeSliderView = makePanel();
    root.addSubview(volumeSliderView);
    volumeSliderView->pin().size({44, 140}).right(root).centerY(root);
    ui::View& panel = *volumeSliderView;
    volumeSlider = std::make_shared<VeSlider>();
    // Upright: the minimum at the bottom. The pins place the slider before the turn.
    volumeSlider->setTransformRotation(-M_PI / 2);
    volumeSlider->setMinimumTrackTintColor(kThemeYellow);
    volumeSlider->setMaximumTrackTintColor(kTrackGray);
    volumeSlider->setMinimumValue(0.0f);
    volumeSlider->setMaximumValue(1.0f);
    volumeSlider->addAction(ui::ControlEvent::ValueChanged, calling(actions_.volumeChanged));
    panel.addSubview(volumeSlider);
    volumeSlider->pin().width(94).top(panel, 49).left(panel, -15);
    volumeImage = std::make_shared<ui::ImageView>(ui::Image::named("ico_volume"));
    panel.addSubview(volumeImage);
    volumeImage->pin().size(volumeImage->frame().size()).centerX(panel).bottom(panel, 9);
    const float volume = media::SystemVolume::shared().volume();
    volumeSlider->setValue(volume);
    showVolumeIcon(volume);
}

void PlayerPanels::buildSeekOverlay(ui::View& root) {
    showProgressView = std::make_shared<ui::View>();
    showProgressView->setBackgroundColor(Color::white(0.5));
    showProgressView->setAlpha(0.0);
    root.addSubview(showProgressView);
    showProgressView->pin().size({108, 80}).center(root);
    progressDirectionImage = std::make_shared<ui::ImageView>();
    showProgressView->addSubview(progressDirectionImage);
    progressDirectionImage->pin().left(*showProgressView).right(*showProgressView).top(*showProgressView).height(70);
    currentProgressLabel = std::make_shared<ZRLabel>();
    showProgressView->addSubview(currentProgressLabel);
    // As wide as the overlay and centred: "00:08/00:08" at 13 points is wider than 70.
    currentProgressLabel->setTextAlignment(ui::TextAlignment::Center);
    currentProgressLabel->pin().size({108, 15}).centerX(*showProgressView).top(*showProgressView, 60);
}

void PlayerPanels::fade(double alpha) {
    const std::vector<ui::ViewPtr> panels{titleView, controlView, progressView, airplayView, volumeSliderView};
    ui::View::animate(kPanelFade, [&] {
        for (const auto& panel : panels)
            if (panel) panel->setAlpha(alpha);
    });
}

bool PlayerPanels::hidden() const { return titleView->alpha() == 0.0; }

void PlayerPanels::showTime(double seconds, double length) {
    const bool known = length > 0;
    videoProgressSlider->setValue(known ? static_cast<float>(seconds / length) : 0.0f);
    const std::string current = foundation::clockText(seconds);
    const std::string total = foundation::clockText(known ? length : 0.0);
    currentTimeLabel->setText(current);
    remainingTimeLabel->setText("/" + total);
    currentProgressLabel->setText(current + "/" + total);
    const auto currentLength = static_cast<std::int64_t>(current.size());
    const auto wholeLength = currentLength + 1 + static_cast<std::int64_t>(total.size());
    currentProgressLabel->setColor(Color::rgb255(255, 255, 0), 0, currentLength);
    currentProgressLabel->setColor(Color::whiteColor(), currentLength, wholeLength - currentLength);
    currentProgressLabel->setFont(ui::Font::systemFont(13), 0, wholeLength);
}

void PlayerPanels::showBuffered(double fraction) {
    const double width = std::clamp(fraction, 0.0, 1.0) * progressBackView->width();
    // Re-pinned only when it moves: a pin change lays out the whole progress panel again.
    if (width != progressBufferView->width()) progressBufferView->pin().width(width);
}

void PlayerPanels::showEntryButtons(bool hasPrevious, bool hasNext) {
    setImage(*previousButton, hasPrevious ? "btn_previous" : "btn_unprevious");
    setImage(*nextButton, hasNext ? "btn_next" : "btn_unnext");
}

void PlayerPanels::showPlaying(bool playing) { setImage(*playButton, playing ? "btn_pause" : "btn_play"); }

void PlayerPanels::showLocked(bool locked) {
    setImage(*lockScreenButton, locked ? "sidebar_btn_unlock" : "sidebar_btn_lock");
}

void PlayerPanels::followSystemVolume() {
    volumeObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kSystemVolumeDidChangeNotification,
        [slider = std::weak_ptr<VeSlider>(volumeSlider)](const foundation::Notification& n) {
            const auto me = slider.lock();
            if (!me || !n.userInfo) return;
            const auto it = n.userInfo->find(media::kSystemVolumeParameterKey);
            if (it != n.userInfo->end() && it->is_number()) me->setValue(it->get<float>());
        });
}

void PlayerPanels::stopFollowingVolume() { volumeObservation_.reset(); }

void PlayerPanels::stepVolume(double change) {
    auto& system = media::SystemVolume::shared();
    system.setVolume(static_cast<float>(static_cast<double>(system.volume()) + change));
    volumeSlider->setValue(system.volume());
    showVolumeIcon(system.volume());
}

void PlayerPanels::applySliderVolume() {
    auto& system = media::SystemVolume::shared();
    system.setVolume(volumeSlider->value());
    showVolumeIcon(system.volume());
}

void PlayerPanels::showVolumeIcon(float volume) {
    volumeImage->setImage(ui::Image::named(volume == 0.0f ? "ico_mute" : "ico_volume"));
}

void PlayerPanels::showAirPlayCover(bool shown) { airPlayActiveView->setAlpha(shown ? 1.0 : 0.0); }

void PlayerPanels::showSeekOverlay(bool forward) {
    progressDirectionImage->setImage(ui::Image::named(forward ? "ico_fast-forward" : "ico_rewind"));
    ui::View::animate(kOverlayFade, [this] { showProgressView->setAlpha(1.0); });
}

void PlayerPanels::hideSeekOverlay() {
    ui::View::animate(kOverlayFade, [this] { showProgressView->setAlpha(0.0); });
}
