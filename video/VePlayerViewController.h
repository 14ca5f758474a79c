#pragma once
// The full-screen landscape player of a list of videos, presented modally. It plays one entry at a
// time: an online entry by the play address it asks the service for, a local entry from its file
// in the download folder; it moves on when an entry ends and closes itself after the last one.
// While it is paused, and after it has closed, it may show an interstitial advertisement (the
// latter through its delegate).
//
// Closing ends every observation of the player and its AirPlay search; the pending hide step
// (6.0 s after the last control action) still holds the player until it runs, so a loading
// advertisement can reach the presenter meanwhile.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "core/records/PlayVideoModel.h"
#include "core/records/VideoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/NetServiceBrowser.h"
#include "platform/media/Player.h"
#include "platform/services/InterstitialAd.h"
#include "shell/ZRBaseViewController.h"
#include "video/VePlayerViewDelegate.h"

namespace foundation {
class Timer;
}
namespace media {
class PlayerLayer;
class SystemVolume;
}
namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}
class GetPlayVideoUrlProvider;
class VeSlider;
class ZRLabel;

class VePlayerViewController : public ZRBaseViewController,
                               public media::NetServiceBrowserDelegate,
                               public services::InterstitialAdDelegate {
public:
    // An entry of the list: online (`video_id`, `video_title`) or local (`videoId`, `videoTitle`).
    using Entry = std::variant<VideoListModel, VideoEntity, DownVideoModel>;

    static constexpr double kHideDelay = 6.0;
    static constexpr double kTimeUpdateInterval = 0.1;
    static constexpr double kStepSeconds = 5.0;
    static constexpr double kStepInterval = 1.0;
    static constexpr const char* kHideRequestKey = "hideView";
    static constexpr const char* kHideProgressRequestKey = "hideProgressView";
    static constexpr double kPanelAlpha = 0.8;
    static constexpr double kPanelFade = 0.5;
    static constexpr double kOverlayFade = 0.25;
    static constexpr double kOverlayShowTime = 1.0;
    static constexpr double kVolumeStep = 0.05;
    // Kinds of a swipe over the video.
    static constexpr std::int64_t kGestureNone = 0;
    static constexpr std::int64_t kGestureVolume = 1;
    static constexpr std::int64_t kGestureProgress = 3;
    static constexpr const char* kAirPlayServiceType = "_airplay._tcp";
    static constexpr const char* kAirPlayServiceDomain = "local";

    // A player of the list starting at `videoIndex`; nothing loads before its view does.
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<VideoListModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<VideoEntity> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<DownVideoModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);

    VePlayerViewController();
    ~VePlayerViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return !isLockScreen; }
    ui::OrientationMask supportedInterfaceOrientations() const override { return ui::kOrientationMaskLandscape; }
    std::optional<ui::InterfaceOrientation> preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::LandscapeRight;
    }

    // --- Start, entries, time ---
    void createAVPlayer();
    void requestPlayUrlWithVideoId(const std::string& videoId);
    void showVideoInfoWithVideoUrl(const std::string& url);
    bool isAirPlayActive();
    void playerItemDidReachEnd(const foundation::Notification& notification);
    // Closes and then loads the advertisement for the delegate.
    void cancelAction();
    // The close sequence.
    void backAction();
    void AppDidEnterBackgroundAction();
    void AppWillEnterForegroundAction();
    void netServiceBrowser_didFindService_moreComing(media::NetServiceBrowser& browser, const media::NetService* service,
                                                     bool moreComing) override;
    // The system volume changed: the volume slider follows (the icon does not).
    void volumeChanged(const foundation::Notification& notification);

    // --- Chrome: the views, in build order ---
    void layoutTitleView();
    void createProgressView();
    void layoutControlView();
    void layoutAirPlayView();
    void layoutVolumeSliderView();
    void layoutProgressView();
    // Fades the five panels out; the control actions arm it (6.0 s) and cancel it.
    void hideView();
    // Toggles the rotation lock.
    void lockScreenAction();

    // --- Gestures and volume ---
    // Touches that no control takes: a tap shows or hides the panels, a swipe sideways seeks in
    // steps of 5 s, a swipe up or down changes the volume in steps of 0.05.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    // Ends a seeking swipe as a lift does, but never shows or hides the panels.
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void volumeAdd(double change);
    void volumeSlideValueChangedAction();
    void displayProgressView();
    void hideProgressView();

    // --- Advertisement slot ---
    void createGDTAd();
    void loadAdAction();
    void showAdAction();
    void interstitialSuccessToLoadAd(services::InterstitialAd& ad) override;
    void interstitialFailToLoadAd(services::InterstitialAd& ad, const foundation::Error& error) override;
    void interstitialDidDismissScreen(services::InterstitialAd& ad) override;

    // --- Transport ---
    void playAction();
    void previousAction();
    void nextAction();
    void sliderTouchDownAction();
    void slideValueChangedAction();
    void updateSliderValue();
    void movieProgressAdd(double seconds);
    void fastForwardAction();
    void rewindAction();
    void fastForwardAction1(const ui::GestureRecognizer& recognizer);
    void rewindAction1(const ui::GestureRecognizer& recognizer);

    // --- Screenshot and local study history ---
    // Saves the frame at the current time to the photo album; a toast tells how it went.
    void screenShotAction();
    // The current local entry's frame at `time` (up to 5 attempts while the frame found lies more
    // than 0.01 s off); none for an online entry or a file that cannot be read. `player` is not read.
    ui::ImagePtr screenshotFromPlayer_atTime(const media::PlayerPtr& player, media::Time time);
    void image_didFinishSavingWithError_contextInfo(const ui::ImagePtr& image, const foundation::OptionalError& error);
    void createStudyHistory(const VideoEntity& entity);
    // True when the local study history holds no record of the video's id.
    bool removeduplicateAction(const VideoEntity& entity);

    // --- Properties ---
    std::weak_ptr<VePlayerViewDelegate> delegate;
    std::optional<VideoEntity> videoEntity;
    std::vector<Entry> entityArray;
    std::vector<VideoEntity> videoEntityArray;
    std::int64_t currentIndex = 0;
    bool isPlaying = false;
    media::PlayerPtr player;
    std::shared_ptr<media::PlayerLayer> playerLayer;
    media::PlayerItemPtr playerItem;
    ui::ViewPtr titleView;
    std::shared_ptr<ui::Label> titleLabel;
    ui::ViewPtr controlView;
    std::shared_ptr<ui::Button> previousButton;
    std::shared_ptr<ui::Button> nextButton;
    std::shared_ptr<ui::Button> playButton;
    std::shared_ptr<ui::Button> fastForwardButton;
    std::shared_ptr<ui::Button> rewindButton;
    std::shared_ptr<VeSlider> videoProgressSlider;
    std::shared_ptr<ui::Label> currentTimeLabel;
    std::shared_ptr<ui::Label> remainingTimeLabel;
    double videoLength = 0;  // 0 while the current item's duration is unknown
    std::string videoTime;
    std::int64_t currentPlayingItem = 0;
    ui::ViewPtr progressView;
    std::optional<media::Player::ObserverToken> timeObserver;
    ui::Point originalLocation;
    std::int64_t gestureType = 0;
    std::shared_ptr<foundation::Timer> timer;
    ui::ViewPtr progressBackView;
    ui::ViewPtr progressBufferView;
    ui::ViewPtr showProgressView;
    std::shared_ptr<ui::ImageView> progressDirectionImage;
    std::shared_ptr<ZRLabel> currentProgressLabel;
    ui::ViewPtr airplayView;
    std::shared_ptr<ui::Button> noAirplayButton;
    std::shared_ptr<ui::Button> lockScreenButton;
    bool isLockScreen = false;
    ui::ViewPtr volumeSliderView;
    std::shared_ptr<VeSlider> volumeSlider;
    std::shared_ptr<ui::ImageView> volumeImage;
    media::SystemVolume* musicPlayer = nullptr;
    std::string deviceOutputType;
    std::string airPlayDeviceName;
    ui::ViewPtr airPlayActiveView;
    std::shared_ptr<ui::ImageView> airPlayActiveImage;
    std::shared_ptr<media::NetServiceBrowser> netServiceBrowser;
    bool hasAirplayDevice = false;
    std::shared_ptr<GetPlayVideoUrlProvider> getPlayVideoUrlProvider;
    std::optional<PlayVideoModel> playVideoModel;
    std::vector<std::string> videoidArray;
    bool isLocalVideos = false;
    std::shared_ptr<services::InterstitialAd> interstitalObj;
    std::int32_t showGDTAdType = 0;

    // Whether the close sequence has run.
    bool isClosed() const { return closed_; }

private:
    template <class Record>
    static std::shared_ptr<VePlayerViewController> make(std::vector<Record> list, std::int64_t index, bool lock,
                                                        bool local);
    std::shared_ptr<VePlayerViewController> self();
    bool hasCurrentEntry() const;
    // Loads the entry at currentIndex; nothing when the index lies outside the list.
    void loadCurrentEntry();
    void updateTime(const media::PlayerItemPtr& observedItem);
    void removeTimeObserver();
    void observeEndOf(const media::PlayerItemPtr& item);
    // Moves to the entry before (-1) or after (+1) the current one.
    void stepEntry(int direction);
    void armHide();
    void cancelHide();
    // A tap over the video: hidden panels show for 6.0 s, shown ones hide at once.
    void showOrHidePanels();
    void fadePanels(double alpha);
    void updateVolumeImage();
    void stepHeld(const ui::GestureRecognizer& recognizer, double seconds);
    void stopStepTimer();

    bool closed_ = false;
    std::uint64_t entryGeneration_ = 0;
    foundation::ObserverToken volumeObservation_;
    foundation::ObserverToken foregroundObservation_;
    foundation::ObserverToken backgroundObservation_;
    foundation::ObserverToken endObservation_;
};
