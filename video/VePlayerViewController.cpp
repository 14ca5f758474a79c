#include "video/VePlayerViewController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/providers/GetPlayVideoUrlProvider.h"
#include "download/DownloadFiles.h"
#include "platform/foundation/ClockText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/PlayerLayer.h"
#include "platform/media/SystemVolume.h"
#include "platform/media/VolumeView.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakRef.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"
#include "shell/ZRLabel.h"
#include "video/LocalStudyHistory.h"
#include "video/VeSlider.h"

namespace {

using ui::Color;
using ui::Rect;

const Color kPanelColor = Color::rgb255(33, 34, 36);
constexpr double kPanelAlpha = VePlayerViewController::kPanelAlpha;
const Color kSeparatorColor = Color::rgb255(0, 0, 0, 0.1);
const Color kThemeYellow = Color::rgb255(247, 203, 13);
const Color kTrackGray = Color::rgb255(102, 102, 102);

std::string entryTitle(const VePlayerViewController::Entry& entry) {
    if (const auto* local = std::get_if<DownVideoModel>(&entry)) return local->videoTitle.value_or("");
    return std::visit(
        [](const auto& record) -> std::string {
            if constexpr (requires { record.video_title; }) return record.video_title.value_or("");
            return "";
        },
        entry);
}

std::string entryVideoId(const VePlayerViewController::Entry& entry) {
    if (const auto* local = std::get_if<DownVideoModel>(&entry)) return local->videoId.value_or("");
    return std::visit(
        [](const auto& record) -> std::string {
            if constexpr (requires { record.video_id; }) return record.video_id.value_or("");
            return "";
        },
        entry);
}

// A file address of an absolute path, with every byte outside the unreserved set and "/" escaped.
std::string fileURL(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The file of a downloaded video: "<videoId>.mov" in the download folder; empty (an address that
// fails as a missing file) for an id that cannot name a file there.
std::string localVideoURL(const std::string& videoId) {
    const auto path = DownloadFiles::videoFilePath(videoId);
    return path ? fileURL(path->string()) : std::string();
}

ui::ViewPtr makePanel() {
    auto panel = std::make_shared<ui::View>();
    panel->setBackgroundColor(kPanelColor);
    panel->setAlpha(kPanelAlpha);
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

}  // namespace

// --- Creation ---

template <class Record>
std::shared_ptr<VePlayerViewController> VePlayerViewController::make(std::vector<Record> list, std::int64_t index,
                                                                     bool lock, bool local) {
    auto controller = std::make_shared<VePlayerViewController>();
    for (auto& record : list) controller->entityArray.emplace_back(std::move(record));
    controller->currentIndex = index;
    controller->isLockScreen = lock;
    controller->isLocalVideos = local;
    return controller;
}

std::shared_ptr<VePlayerViewController> VePlayerViewController::createAVPlayerViewWithEntityArray(
    std::vector<VideoListModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos) {
    return make(std::move(entityArray), videoIndex, isLockScreen, isLocalVideos);
}

std::shared_ptr<VePlayerViewController> VePlayerViewController::createAVPlayerViewWithEntityArray(
    std::vector<VideoEntity> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos) {
    return make(std::move(entityArray), videoIndex, isLockScreen, isLocalVideos);
}

std::shared_ptr<VePlayerViewController> VePlayerViewController::createAVPlayerViewWithEntityArray(
    std::vector<DownVideoModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos) {
    return make(std::move(entityArray), videoIndex, isLockScreen, isLocalVideos);
}

VePlayerViewController::VePlayerViewController() = default;

VePlayerViewController::~VePlayerViewController() {
    if (interstitalObj) interstitalObj->setDelegate({});
    if (netServiceBrowser) netServiceBrowser->stop();
    stopStepTimer();
}

std::shared_ptr<VePlayerViewController> VePlayerViewController::self() {
    return std::static_pointer_cast<VePlayerViewController>(shared_from_this());
}

bool VePlayerViewController::hasCurrentEntry() const {
    return currentIndex >= 0 && currentIndex < static_cast<std::int64_t>(entityArray.size());
}

// --- Start ---

void VePlayerViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    view().setBackgroundColor(Color::whiteColor());
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<VePlayerViewController> weak = self();
    volumeObservation_ = center.addObserver(media::kSystemVolumeDidChangeNotification,
                                            [weak](const foundation::Notification& n) {
                                                if (auto me = weak.lock()) me->volumeChanged(n);
                                            });
    netServiceBrowser = std::make_shared<media::NetServiceBrowser>();
    netServiceBrowser->setDelegate(std::weak_ptr<media::NetServiceBrowserDelegate>(self()));
    netServiceBrowser->searchForServicesOfType_inDomain(kAirPlayServiceType, kAirPlayServiceDomain);
    createAVPlayer();
    layoutTitleView();
    createProgressView();
    layoutControlView();
    layoutAirPlayView();
    layoutVolumeSliderView();
    layoutProgressView();
    loadCurrentEntry();
    armHide();
    center.post(OpenLandscapeNotificaion);
    foregroundObservation_ = center.addObserver(AppWillEnterForegroundKey, [weak](const foundation::Notification&) {
        if (auto me = weak.lock()) me->AppWillEnterForegroundAction();
    });
    backgroundObservation_ = center.addObserver(AppDidEnterBackgroundKey, [weak](const foundation::Notification&) {
        if (auto me = weak.lock()) me->AppDidEnterBackgroundAction();
    });
    createGDTAd();
}

void VePlayerViewController::createAVPlayer() {
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::kAudioSessionCategoryPlayback);
    session.setActive(true);
    const Rect app = ui::Application::shared().applicationFrame();
    player = media::Player::create();
    player->allowsExternalPlayback = true;
    player->usesExternalPlaybackWhileExternalScreenIsActive = true;
    playerLayer = media::PlayerLayer::playerLayerWithPlayer(player);
    playerLayer->setFrame({0, 0, app.height, app.width});
    playerLayer->setVideoGravity(media::VideoGravity::ResizeAspect);
    view().addSubview(playerLayer);
    player->play();
    currentPlayingItem = 0;
    musicPlayer = &media::SystemVolume::shared();

    ui::View& root = view();
    airPlayActiveView = std::make_shared<ui::View>();
    airPlayActiveView->setAlpha(0.0);
    airPlayActiveView->setBackgroundColor(Color::rgb255(23, 23, 23));
    root.addSubview(airPlayActiveView);
    airPlayActiveView->pin().edges(root);
    airPlayActiveImage = std::make_shared<ui::ImageView>(ui::Image::named("airplay"));
    airPlayActiveView->addSubview(airPlayActiveImage);
    airPlayActiveImage->pin().size(airPlayActiveImage->frame().size()).centerX(*airPlayActiveView).top(*airPlayActiveView, 89.0);
    auto label = std::make_shared<ui::Label>();
    label->setText("此视频正在通过AirPlay播放");
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(Color::rgb255(153, 153, 153));
    label->setTextAlignment(ui::TextAlignment::Center);
    airPlayActiveView->addSubview(label);
    label->pin().left(*airPlayActiveView).right(*airPlayActiveView).below(*airPlayActiveImage, 23.0);
}

// --- Entries ---

void VePlayerViewController::loadCurrentEntry() {
    if (closed_ || !hasCurrentEntry()) return;
    ++entryGeneration_;
    const Entry& entry = entityArray[static_cast<std::size_t>(currentIndex)];
    if (isLocalVideos) {
        showVideoInfoWithVideoUrl(localVideoURL(entryVideoId(entry)));
    } else {
        requestPlayUrlWithVideoId(entryVideoId(entry));
    }
}

void VePlayerViewController::requestPlayUrlWithVideoId(const std::string& videoId) {
    auto provider = std::make_shared<GetPlayVideoUrlProvider>();
    getPlayVideoUrlProvider = provider;
    provider->video_id = videoId;
    std::weak_ptr<VePlayerViewController> weak = self();
    const std::uint64_t generation = entryGeneration_;
    provider->requestGetPlayVideoUrlHandler(
        [weak, generation](std::optional<PlayVideoModel> result, foundation::OptionalError error) {
            auto me = weak.lock();
            // A reply for an entry that is no longer current, or for a closed player, changes nothing.
            if (!me || me->closed_ || generation != me->entryGeneration_) return;
            if (error) {
                me->defaultFailedSolution(*error);
                return;
            }
            me->playVideoModel = result;
            me->showVideoInfoWithVideoUrl(result ? result->play_url.value_or("") : "");
        });
}

void VePlayerViewController::showVideoInfoWithVideoUrl(const std::string& url) {
    if (closed_ || !player) return;
    hideProgressHUD();
    removeTimeObserver();
    auto item = media::PlayerItem::playerItemWithURL(url);
    player->replaceCurrentItemWithPlayerItem(item);
    observeEndOf(item);
    titleLabel->setText(hasCurrentEntry() ? entryTitle(entityArray[static_cast<std::size_t>(currentIndex)]) : "");
    videoLength = item->duration().isValid() ? item->duration().seconds() : 0.0;

    const auto n = static_cast<std::int64_t>(entityArray.size());
    const bool hasPrevious = n >= 2 && currentIndex > 0;
    const bool hasNext = n >= 2 && currentIndex < n - 1;
    previousButton->setImage(ui::Image::named(hasPrevious ? "btn_previous" : "btn_unprevious"), ui::ControlState::Normal);
    nextButton->setImage(ui::Image::named(hasNext ? "btn_next" : "btn_unnext"), ui::ControlState::Normal);

    std::weak_ptr<VePlayerViewController> weak = self();
    timeObserver = player->addPeriodicTimeObserverForInterval(media::Time{3, 30}, [weak, item](media::Time) {
        if (auto me = weak.lock()) me->updateTime(item);
    });
    // The new item's texts at once (zero until its length is known).
    updateTime(item);
}

void VePlayerViewController::removeTimeObserver() {
    if (timeObserver && player) player->removeTimeObserver(*timeObserver);
    timeObserver.reset();
}

void VePlayerViewController::observeEndOf(const media::PlayerItemPtr& item) {
    std::weak_ptr<VePlayerViewController> weak = self();
    endObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [weak](const foundation::Notification& n) {
            if (auto me = weak.lock()) me->playerItemDidReachEnd(n);
        },
        item.get());
}

void VePlayerViewController::updateTime(const media::PlayerItemPtr& observedItem) {
    const media::PlayerItemPtr item = player ? player->currentItem() : nullptr;
    // The length is read again on every update until it is known.
    if (videoLength <= 0 && item && item->duration().isValid()) videoLength = item->duration().seconds();
    const bool known = videoLength > 0;
    const double t = known && item ? item->currentTime().seconds() : 0.0;
    videoProgressSlider->setValue(known ? static_cast<float>(t / videoLength) : 0.0f);
    const std::string current = foundation::clockText(t);
    const std::string total = foundation::clockText(known ? videoLength : 0.0);
    currentTimeLabel->setText(current);
    remainingTimeLabel->setText("/" + total);
    currentProgressLabel->setText(current + "/" + total);
    const auto currentLength = static_cast<std::int64_t>(current.size());
    const auto wholeLength = currentLength + 1 + static_cast<std::int64_t>(total.size());
    currentProgressLabel->setColor(Color::rgb255(255, 255, 0), 0, currentLength);
    currentProgressLabel->setColor(Color::whiteColor(), currentLength, wholeLength - currentLength);
    currentProgressLabel->setFont(ui::Font::systemFont(13), 0, wholeLength);

    if (isAirPlayActive()) {
        airPlayActiveView->setAlpha(1.0);
        return;
    }
    airPlayActiveView->setAlpha(0.0);
    if (!known || !item || item != observedItem) return;
    const auto ranges = item->loadedTimeRanges();
    const media::TimeRange range = ranges.empty() ? media::TimeRange{} : ranges.front();
    const auto buffered = static_cast<float>(range.start.seconds() + range.duration.seconds());
    const double width = std::clamp(buffered / videoLength, 0.0, 1.0) * progressBackView->width();
    // Re-pinned only when it moves: a pin change lays out the whole progress panel again.
    if (width != progressBufferView->width()) progressBufferView->pin().width(width);
}

bool VePlayerViewController::isAirPlayActive() {
    deviceOutputType.clear();
    airPlayDeviceName.clear();
    const auto& route = media::AudioSession::sharedInstance().currentRoute();
    if (!route || route->outputs.empty()) return false;
    const auto& output = route->outputs.front();
    deviceOutputType = output.portType;
    airPlayDeviceName = output.portName;
    return deviceOutputType == media::kAudioSessionPortAirPlay;
}

void VePlayerViewController::playerItemDidReachEnd(const foundation::Notification&) {
    if (closed_) return;
    const auto n = static_cast<std::int64_t>(entityArray.size());
    if (n <= 1 || currentIndex >= n - 1) {
        cancelAction();
        return;
    }
    showProgressHUD();
    currentIndex = std::max<std::int64_t>(currentIndex + 1, 0);
    player->replaceCurrentItemWithPlayerItem(nullptr);
    loadCurrentEntry();
    player->play();
}

// --- Closing, application, orientation, AirPlay ---

void VePlayerViewController::cancelAction() {
    if (closed_) return;
    if (player) player->pause();
    showGDTAdType = 1;
    backAction();
    loadAdAction();
}

void VePlayerViewController::backAction() {
    if (closed_) return;
    closed_ = true;
    if (playerLayer) playerLayer->removeFromSuperview();
    removeTimeObserver();
    stopStepTimer();
    endObservation_.reset();
    foregroundObservation_.reset();
    backgroundObservation_.reset();
    volumeObservation_.reset();
    if (netServiceBrowser) netServiceBrowser->stop();
    playerItem.reset();
    playerLayer.reset();
    player.reset();
    foundation::NotificationCenter::defaultCenter().post(CloseLandscapeNotificaion);
    isLockScreen = true;
    dismissViewControllerAnimated(true);
}

void VePlayerViewController::AppDidEnterBackgroundAction() {
    if (player) player->pause();
    playButton->setImage(ui::Image::named("btn_play"), ui::ControlState::Normal);
}

void VePlayerViewController::AppWillEnterForegroundAction() { foundation::log("AppWillEnterForeground"); }

void VePlayerViewController::netServiceBrowser_didFindService_moreComing(media::NetServiceBrowser&,
                                                                         const media::NetService* service, bool) {
    hasAirplayDevice = service != nullptr;
    noAirplayButton->setHidden(hasAirplayDevice);
}

// --- Chrome ---
// Every place is a pin on the root view or a sibling, so the frames follow the screen's size.

void VePlayerViewController::layoutTitleView() {
    ui::View& root = view();
    titleView = makePanel();
    root.addSubview(titleView);
    titleView->pin().left(root).top(root).right(root).height(50);
    auto back = makeButton("nav_btn_back");
    std::weak_ptr<VePlayerViewController> weak = self();
    back->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto me = weak.lock()) me->cancelAction();
    });
    titleView->addSubview(back);
    back->pin().left(*titleView).top(*titleView).size({60, 60});
    auto cover = makeCover();
    titleView->addSubview(cover);
    cover->pin().rightOf(*back).right(*titleView).top(*titleView).bottom(*titleView);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(Color::whiteColor());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setUserInteractionEnabled(false);
    titleView->addSubview(titleLabel);
    titleLabel->pin().left(*titleView).right(*titleView).centerY(*titleView);
}

void VePlayerViewController::createProgressView() {
    ui::View& root = view();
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

    std::weak_ptr<VePlayerViewController> weak = self();
    auto action = [weak](void (VePlayerViewController::*op)()) {
        return [weak, op](ui::Control&) {
            if (auto me = weak.lock()) ((*me).*op)();
        };
    };
    videoProgressSlider->addAction(ui::ControlEvent::TouchDown, action(&VePlayerViewController::sliderTouchDownAction));
    videoProgressSlider->addAction(ui::ControlEvent::ValueChanged,
                                   action(&VePlayerViewController::slideValueChangedAction));
    videoProgressSlider->addAction(ui::ControlEvent::TouchUpInside, action(&VePlayerViewController::updateSliderValue));
}

void VePlayerViewController::layoutControlView() {
    ui::View& root = view();
    controlView = makePanel();
    root.addSubview(controlView);
    controlView->pin().size({207, 44}).centerX(root).above(*progressView, 20);
    ui::View& panel = *controlView;
    previousButton = makeButton();
    playButton = makeButton("btn_pause");
    nextButton = makeButton();
    std::weak_ptr<VePlayerViewController> weak = self();
    const std::pair<std::shared_ptr<ui::Button>, void (VePlayerViewController::*)()> wiring[] = {
        {previousButton, &VePlayerViewController::previousAction},
        {playButton, &VePlayerViewController::playAction},
        {nextButton, &VePlayerViewController::nextAction},
    };
    for (const auto& [button, op] : wiring) {
        button->addAction(ui::ControlEvent::TouchUpInside, [weak, op](ui::Control&) {
            if (auto me = weak.lock()) ((*me).*op)();
        });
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

void VePlayerViewController::layoutAirPlayView() {
    ui::View& root = view();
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
    isLockScreen = false;
    lockScreenButton = makeButton(isLockScreen ? "sidebar_btn_unlock" : "sidebar_btn_lock");
    std::weak_ptr<VePlayerViewController> weak = self();
    lockScreenButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto me = weak.lock()) me->lockScreenAction();
    });
    panel.addSubview(lockScreenButton);
    lockScreenButton->pin().left(panel).right(panel).top(panel, 70).height(70);
}

void VePlayerViewController::layoutVolumeSliderView() {
    ui::View& root = view();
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
    std::weak_ptr<VePlayerViewController> weak = self();
    volumeSlider->addAction(ui::ControlEvent::ValueChanged, [weak](ui::Control&) {
        if (auto me = weak.lock()) me->volumeSlideValueChangedAction();
    });
    panel.addSubview(volumeSlider);
    volumeSlider->pin().width(94).top(panel, 49).left(panel, -15);
    volumeSlider->setValue(musicPlayer ? musicPlayer->volume() : 0.0f);
    volumeImage = std::make_shared<ui::ImageView>(ui::Image::named("ico_volume"));
    panel.addSubview(volumeImage);
    volumeImage->pin().size(volumeImage->frame().size()).centerX(panel).bottom(panel, 9);
    updateVolumeImage();
}

void VePlayerViewController::layoutProgressView() {
    ui::View& root = view();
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
    currentProgressLabel->pin().size({70, 15}).centerX(*showProgressView).top(*showProgressView, 60);
}

// --- Hiding and showing the panels ---

void VePlayerViewController::fadePanels(double alpha) {
    const std::vector<ui::ViewPtr> panels{titleView, controlView, progressView, airplayView, volumeSliderView};
    ui::View::animate(kPanelFade, [&] {
        for (const auto& panel : panels)
            if (panel) panel->setAlpha(alpha);
    });
}

void VePlayerViewController::hideView() { fadePanels(0.0); }

void VePlayerViewController::showOrHidePanels() {
    // The alpha last set: a tap during a fade goes by where the fade is heading.
    if (titleView->alpha() == 0.0) {
        cancelHide();
        fadePanels(kPanelAlpha);
        armHide();
    } else {
        hideView();
    }
}

void VePlayerViewController::armHide() {
    foundation::performAfterDelay(self(), kHideRequestKey, kHideDelay, [](VePlayerViewController& me) { me.hideView(); });
}

void VePlayerViewController::cancelHide() {
    foundation::cancelPreviousPerformRequestsWithTarget(static_cast<const void*>(this), kHideRequestKey);
}

void VePlayerViewController::lockScreenAction() {
    UsageEvent::send("PlayerControl", {{"Control", "LockScreen"}});
    cancelHide();
    isLockScreen = !isLockScreen;
    userInteractionSolution(isLockScreen ? "已锁定" : "已解锁");
    lockScreenButton->setImage(ui::Image::named(isLockScreen ? "sidebar_btn_unlock" : "sidebar_btn_lock"),
                               ui::ControlState::Normal);
    armHide();
}

// --- Gestures and volume ---

void VePlayerViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    originalLocation = touches.front()->locationInView(&view());
}

void VePlayerViewController::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    const ui::Point location = touches.front()->locationInView(&view());
    if (originalLocation.x == 0 && originalLocation.y == 0) {
        originalLocation = location;
        return;
    }
    const double dx = location.x - originalLocation.x;
    const double dy = location.y - originalLocation.y;
    originalLocation = location;
    const bool sideways = std::abs(dx) > std::abs(dy);
    if (gestureType == kGestureNone) gestureType = sideways ? kGestureProgress : kGestureVolume;

    if (gestureType == kGestureVolume && !sideways) {
        UsageEvent::send("AdjustWithGesture", {{"GestureType", "Volume"}});
        hideProgressView();
        volumeAdd(dy > 0 ? -kVolumeStep : kVolumeStep);
    } else if (gestureType == kGestureProgress && sideways) {
        UsageEvent::send("AdjustWithGesture", {{"GestureType", "Progress"}});
        if (player) player->pause();
        foundation::cancelPreviousPerformRequestsWithTarget(static_cast<const void*>(this), kHideProgressRequestKey);
        // While the length is unknown the slider stays and nothing is sought.
        const double step = videoLength > 0 ? kStepSeconds / videoLength : 0.0;
        const double value = videoProgressSlider->value();
        videoProgressSlider->setValue(static_cast<float>(dx > 0 ? value + step : value - step));
        progressDirectionImage->setImage(ui::Image::named(dx > 0 ? "ico_fast-forward" : "ico_rewind"));
        displayProgressView();
        foundation::performAfterDelay(self(), kHideProgressRequestKey, kOverlayShowTime,
                                      [](VePlayerViewController& me) { me.hideProgressView(); });
        slideValueChangedAction();
    }
}

void VePlayerViewController::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (gestureType == kGestureProgress) {
        if (player) player->play();
        playButton->setImage(ui::Image::named("btn_pause"), ui::ControlState::Normal);
    } else if (gestureType == kGestureNone) {
        showOrHidePanels();
    }
    gestureType = kGestureNone;
}

void VePlayerViewController::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    if (gestureType == kGestureProgress) {
        if (player) player->play();
        playButton->setImage(ui::Image::named("btn_pause"), ui::ControlState::Normal);
    }
    gestureType = kGestureNone;
}

void VePlayerViewController::updateVolumeImage() {
    const bool mute = musicPlayer && musicPlayer->volume() == 0.0f;
    volumeImage->setImage(ui::Image::named(mute ? "ico_mute" : "ico_volume"));
}

void VePlayerViewController::volumeAdd(double change) {
    if (!musicPlayer) return;
    musicPlayer->setVolume(static_cast<float>(static_cast<double>(musicPlayer->volume()) + change));
    volumeSlider->setValue(musicPlayer->volume());
    updateVolumeImage();
}

void VePlayerViewController::volumeSlideValueChangedAction() {
    UsageEvent::send("AdjustVolumeWithSlider");
    cancelHide();
    if (musicPlayer) musicPlayer->setVolume(volumeSlider->value());
    updateVolumeImage();
    armHide();
}

void VePlayerViewController::volumeChanged(const foundation::Notification& notification) {
    if (!notification.userInfo || !volumeSlider) return;
    const auto it = notification.userInfo->find(media::kSystemVolumeParameterKey);
    if (it == notification.userInfo->end() || !it->is_number()) return;
    volumeSlider->setValue(it->get<float>());
}

void VePlayerViewController::displayProgressView() {
    ui::View::animate(kOverlayFade, [this] { showProgressView->setAlpha(1.0); });
}

void VePlayerViewController::hideProgressView() {
    ui::View::animate(kOverlayFade, [this] { showProgressView->setAlpha(0.0); });
}

// --- Advertisement slot ---

void VePlayerViewController::createGDTAd() {
    const auto user = getUserInfoEntity();
    if (!user || !user->open_ad) return;
    const auto& settings = services::Settings::current();
    interstitalObj = services::InterstitialAd::create(settings.adAppKey, settings.adPlacementId);
    interstitalObj->setDelegate(std::weak_ptr<services::InterstitialAdDelegate>(self()));
    interstitalObj->setLocationEnabled(true);
}

void VePlayerViewController::loadAdAction() {
    if (interstitalObj) interstitalObj->loadAd();
}

void VePlayerViewController::showAdAction() {
    if (!interstitalObj) return;
    if (showGDTAdType == 1) {
        if (auto presenter = delegate.lock()) presenter->showGDT_ADActionWithGDTMobInterstitial(interstitalObj);
    } else {
        interstitalObj->presentFromRootViewController(weak_from_this());
    }
}

void VePlayerViewController::interstitialSuccessToLoadAd(services::InterstitialAd&) { showAdAction(); }

void VePlayerViewController::interstitialFailToLoadAd(services::InterstitialAd&, const foundation::Error&) {
    if (interstitalObj) {
        interstitalObj->setDelegate({});
        interstitalObj.reset();
    }
    if (showGDTAdType == 0) createGDTAd();
}

void VePlayerViewController::interstitialDidDismissScreen(services::InterstitialAd& ad) {
    interstitialFailToLoadAd(ad, {});
}

// --- Transport ---

void VePlayerViewController::playAction() {
    UsageEvent::send("PlayerControl", {{"Control", "Play"}});
    cancelHide();
    if (player && player->rate() != 0) {
        player->pause();
        playButton->setImage(ui::Image::named("btn_play"), ui::ControlState::Normal);
        showGDTAdType = 0;
        loadAdAction();
    } else {
        playButton->setImage(ui::Image::named("btn_pause"), ui::ControlState::Normal);
        if (player) player->play();
    }
    armHide();
}

void VePlayerViewController::previousAction() { stepEntry(-1); }

void VePlayerViewController::nextAction() { stepEntry(+1); }

void VePlayerViewController::stepEntry(int direction) {
    UsageEvent::send("PlayerControl", {{"Control", direction < 0 ? "Previous" : "Next"}});
    cancelHide();
    const auto n = static_cast<std::int64_t>(entityArray.size());
    const std::int64_t target = currentIndex + direction;
    if (!hasCurrentEntry() || target < 0 || target >= n) {
        userInteractionSolution(direction < 0 ? "没有上一条啦" : "没有下一条啦");
        armHide();
        return;
    }
    showProgressHUD();
    currentIndex = target;
    videoProgressSlider->setValue(0.0f);
    if (player) player->replaceCurrentItemWithPlayerItem(nullptr);
    loadCurrentEntry();
    playButton->setImage(ui::Image::named("btn_pause"), ui::ControlState::Normal);
    if (player) player->play();
    armHide();
}

void VePlayerViewController::sliderTouchDownAction() {
    UsageEvent::send("AdjustProgressWithSlider");
    cancelHide();
    if (player) player->pause();
}

void VePlayerViewController::slideValueChangedAction() {
    if (!player) return;
    player->pause();
    if (videoLength <= 0) return;
    const auto scale = static_cast<std::int32_t>(std::max(1.0, std::floor(videoLength)));
    player->seekToTime(media::Time::withSeconds(videoProgressSlider->value() * videoLength, scale));
}

void VePlayerViewController::updateSliderValue() {
    cancelHide();
    armHide();
    if (player) player->play();
}

void VePlayerViewController::movieProgressAdd(double seconds) {
    cancelHide();
    if (videoLength > 0 && player) {
        videoProgressSlider->setValue(static_cast<float>(videoProgressSlider->value() + seconds / videoLength));
        if (videoProgressSlider->value() >= videoProgressSlider->maximumValue()) {
            cancelAction();
        } else {
            slideValueChangedAction();
        }
    }
    armHide();
}

void VePlayerViewController::fastForwardAction() {
    cancelHide();
    movieProgressAdd(kStepSeconds);
    armHide();
}

void VePlayerViewController::rewindAction() {
    cancelHide();
    movieProgressAdd(-kStepSeconds);
    armHide();
}

void VePlayerViewController::fastForwardAction1(const ui::GestureRecognizer& recognizer) {
    stepHeld(recognizer, kStepSeconds);
}

void VePlayerViewController::rewindAction1(const ui::GestureRecognizer& recognizer) {
    stepHeld(recognizer, -kStepSeconds);
}

void VePlayerViewController::stepHeld(const ui::GestureRecognizer& recognizer, double seconds) {
    using State = ui::GestureRecognizer::State;
    cancelHide();
    switch (recognizer.state()) {
        case State::Began: {
            if (closed_) break;
            if (player) player->pause();
            stopStepTimer();
            std::weak_ptr<VePlayerViewController> weak = self();
            timer = foundation::Timer::scheduledTimer(kStepInterval, true, [weak, seconds](foundation::Timer&) {
                auto me = weak.lock();
                if (!me) return;
                if (seconds > 0) {
                    me->fastForwardAction();
                } else {
                    me->rewindAction();
                }
            });
            break;
        }
        case State::Ended:
        case State::Cancelled:
        case State::Failed:
            // A cancelled or failed press ends like a released one.
            stopStepTimer();
            if (player) player->play();
            break;
        default:
            break;
    }
    armHide();
}

void VePlayerViewController::stopStepTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

// --- Screenshot and local study history ---

void VePlayerViewController::screenShotAction() {
    const media::Time now =
        player && player->currentItem() ? player->currentItem()->currentTime() : media::Time::zero();
    const ui::ImagePtr image = screenshotFromPlayer_atTime(player, now);
    services::PhotoAlbum::shared().saveImage(
        image, [weak = ui::weakSelf(this), image](const foundation::OptionalError& error) {
            if (auto self = weak.lock()) self->image_didFinishSavingWithError_contextInfo(image, error);
        });
}

ui::ImagePtr VePlayerViewController::screenshotFromPlayer_atTime(const media::PlayerPtr&, media::Time time) {
    constexpr int kAttempts = 5;
    constexpr double kCloseEnough = 0.01;
    // Only a cached file has frames to take; an online entry answers none.
    if (!isLocalVideos || !hasCurrentEntry()) return nullptr;
    const std::string url = localVideoURL(entryVideoId(entityArray[static_cast<std::size_t>(currentIndex)]));
    ui::ImagePtr image;
    for (int misses = 0; misses < kAttempts;) {
        auto generator = media::ImageGenerator::assetImageGeneratorWithURL(url);
        generator->appliesPreferredTrackTransform = true;
        generator->requestedTimeToleranceBefore = media::Time::zero();
        generator->requestedTimeToleranceAfter = media::Time::zero();
        media::Time actual = media::Time::invalid();
        foundation::OptionalError error;
        image = generator->copyCGImageAtTime(time, &actual, &error);
        if (error) {
            foundation::log("Error making screenshot: " + error->message);
            return nullptr;
        }
        if (std::abs(actual.seconds() - time.seconds()) <= kCloseEnough) return image;
        ++misses;
    }
    return image;
}

void VePlayerViewController::image_didFinishSavingWithError_contextInfo(const ui::ImagePtr&,
                                                                        const foundation::OptionalError& error) {
    userInteractionSolution(error ? "保存图片失败" : "保存图片成功");
}

void VePlayerViewController::createStudyHistory(const VideoEntity& entity) {
    LocalStudyHistory::append(entity);
    videoEntityArray = LocalStudyHistory::entities();
    videoidArray = LocalStudyHistory::videoIds();
}

bool VePlayerViewController::removeduplicateAction(const VideoEntity& entity) {
    return !LocalStudyHistory::contains(entity.video_id.value_or(""));
}
