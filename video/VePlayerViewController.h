#pragma once
// The full-screen landscape player of a list of videos, presented modally. It plays one entry at a
// time: an online entry by the play address it asks the service for, a local entry from its file
// in the download folder; it moves on when an entry ends and closes itself after the last one.
// When an entry's stream loses the network the player pauses there and says the connection failed.
// While it is paused, and after it has closed, it may show an interstitial advertisement (the
// latter through its delegate).
//
// Closing ends every observation of the player and its AirPlay search; the pending hide step
// (6.0 s after the last control action) still holds the player until it runs, so a loading
// advertisement can reach the presenter meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "core/records/PlayVideoModel.h"
#include "core/records/VideoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Player.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRBaseViewController.h"
#include "video/PlayerAirPlay.h"
#include "video/PlayerEntry.h"
#include "video/PlayerGestureTracker.h"
#include "video/PlayerPanels.h"
#include "video/VePlayerViewDelegate.h"

namespace foundation {
class Timer;
}
namespace media {
class PlayerLayer;
}
namespace ui {
class GestureRecognizer;
}
class GetPlayVideoUrlProvider;
class PlayerAdSlot;

// The panels, the reading of touches, the advertisement and the AirPlay watch are helpers of their
// own (PlayerPanels, PlayerGestureTracker, PlayerAdSlot, PlayerAirPlay); this class runs the entries,
// the transport and the close.
class VePlayerViewController : public ZRBaseViewController {
public:
    // An entry of the list: online (`video_id`, `video_title`) or local (`videoId`, `videoTitle`).
    using Entry = PlayerEntry::Entry;

    static constexpr double kHideDelay = 6.0;
    static constexpr double kTimeUpdateInterval = 0.1;
    static constexpr double kStepSeconds = 5.0;
    static constexpr double kStepInterval = 1.0;
    static constexpr const char* kHideRequestKey = "hideView";
    static constexpr const char* kHideProgressRequestKey = "hideProgressView";
    static constexpr double kOverlayShowTime = 1.0;
    static constexpr double kVolumeStep = 0.05;

    // A player of the list starting at `videoIndex`; nothing loads before its view does.
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<VideoListModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<VideoEntity> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);
    static std::shared_ptr<VePlayerViewController> createAVPlayerViewWithEntityArray(
        std::vector<DownVideoModel> entityArray, std::int64_t videoIndex, bool isLockScreen, bool isLocalVideos);

    VePlayerViewController();
    ~VePlayerViewController() override = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return !isLockScreen_; }
    ui::OrientationMask supportedInterfaceOrientations() const override { return ui::kOrientationMaskLandscape; }
    std::optional<ui::InterfaceOrientation> preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::LandscapeRight;
    }

    // Touches that no control takes: a tap shows or hides the panels, a swipe sideways seeks in
    // steps of 5 s, a swipe up or down changes the volume in steps of 0.05.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    // Ends a seeking swipe as a lift does, but never shows or hides the panels.
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- Operations no control of the panels calls ---
    // Moves the slider by `seconds` and seeks there; at the end it closes as the back arrow does.
    void movieProgressAdd(double seconds);
    void fastForwardAction();
    void rewindAction();
    // While a press is held, a step every second.
    void fastForwardAction1(const ui::GestureRecognizer& recognizer);
    void rewindAction1(const ui::GestureRecognizer& recognizer);
    // Saves the frame at the current time to the photo album; a toast tells how it went.
    void screenShotAction();
    // The current local entry's frame at `time` (up to 5 attempts while the frame found lies more
    // than 0.01 s off); none for an online entry or a file that cannot be read. `player` is not read.
    ui::ImagePtr screenshotFromPlayer_atTime(const media::PlayerPtr& player, media::Time time);
    void createStudyHistory(const VideoEntity& entity);
    // True when the local study history holds no record of the video's id.
    bool removeduplicateAction(const VideoEntity& entity);

    // --- State ---
    // Who is handed the advertisement after the close; the opener sets itself.
    const std::weak_ptr<VePlayerViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<VePlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<Entry>& entityArray() const { return entityArray_; }
    std::int64_t currentIndex() const { return currentIndex_; }
    bool isLocalVideos() const { return isLocalVideos_; }
    bool isLockScreen() const { return isLockScreen_; }
    // The media player, from load to close.
    const media::PlayerPtr& player() const { return player_; }
    const std::optional<media::Player::ObserverToken>& timeObserver() const { return timeObserver_; }
    // The current item's length in seconds; 0 while it is unknown.
    double videoLength() const { return videoLength_; }
    const PlayerPanels& panels() const { return panels_; }
    const PlayerGestureTracker& gestures() const { return gestures_; }
    // The advertisement slot (made with the player).
    const std::shared_ptr<PlayerAdSlot>& adSlot() const { return adSlot_; }
    // The AirPlay search and route (made with the player, searching from load to close).
    const std::shared_ptr<PlayerAirPlay>& airPlay() const { return airPlay_; }
    // The working copies of the local study history written by createStudyHistory.
    const std::vector<VideoEntity>& videoEntityArray() const { return videoEntityArray_; }
    const std::vector<std::string>& videoidArray() const { return videoidArray_; }

    // Whether the close sequence has run.
    bool isClosed() const { return closed_; }

private:
    // --- Start, entries, time ---
    void createAVPlayer();
    void requestPlayUrlWithVideoId(const std::string& videoId);
    void showVideoInfoWithVideoUrl(const std::string& url);
    bool isAirPlayActive();
    void playerItemDidReachEnd(const foundation::Notification& notification);
    // The current item's stream lost the network: the toast of a failed connection, paused.
    void playerItemFailedToPlayToEnd();
    // The back arrow: closes and then loads the advertisement for the delegate.
    void cancelAction();
    // The close sequence, then the player dismissed.
    void backAction();
    // The close sequence: the playback stops and the interface may turn to portrait again (once).
    void close();
    void AppDidEnterBackgroundAction();
    void AppWillEnterForegroundAction();

    // --- The controls' and the gestures' actions ---
    // Fades the five panels out; the control actions arm it (6.0 s) and cancel it.
    void hideView();
    // Toggles the rotation lock.
    void lockScreenAction();
    void volumeAdd(double change);
    void volumeSlideValueChangedAction();
    void playAction();
    void previousAction();
    void nextAction();
    void sliderTouchDownAction();
    void slideValueChangedAction();
    void updateSliderValue();
    void image_didFinishSavingWithError_contextInfo(const ui::ImagePtr& image, const foundation::Status& saved);

    template <class Record>
    static std::shared_ptr<VePlayerViewController> make(std::vector<Record> list, std::int64_t index, bool lock,
                                                        bool local);
    std::shared_ptr<VePlayerViewController> self();
    // Calls `op` on this player while it lives.
    std::function<void()> weakCall(void (VePlayerViewController::*op)());
    // The entry at currentIndex; none when the index lies outside the list.
    const Entry* currentEntry() const;
    // Builds the panels with their controls wired to this player.
    void buildPanels();
    // Loads the entry at currentIndex; nothing when the index lies outside the list.
    void loadCurrentEntry();
    // The periodic update: the panels and the seek overlay show the item's position, unless both are
    // faded out (nothing of them shows); then catchUpPanels brings them up to date before they show
    // or are read.
    void updateTime();
    void catchUpPanels();
    // The clock, the slider and, for the observed item off AirPlay, the buffered part.
    void showPosition(const media::PlayerItemPtr& item, const media::PlayerItemPtr& observedItem, bool onAirPlay);
    void removeTimeObserver();
    // The current entry's title and arrows; the length when a picture of it is on show, else none.
    void showCurrentEntry(double length);
    void observeEndOf(const media::PlayerItemPtr& item);
    // Moves to the entry before (-1) or after (+1) the current one.
    void stepEntry(int direction);
    void armHide();
    void cancelHide();
    // A tap over the video: hidden panels show for 6.0 s, shown ones hide at once.
    void showOrHidePanels();
    // Ends the touch's gesture: a seeking swipe resumes playing. Answers the kind that ended.
    PlayerGestureTracker::Kind endGesture();
    void stepHeld(const ui::GestureRecognizer& recognizer, double seconds);

    std::weak_ptr<VePlayerViewDelegate> delegate_;
    std::shared_ptr<PlayerAdSlot> adSlot_;
    std::optional<VideoEntity> videoEntity_;
    std::vector<Entry> entityArray_;
    std::vector<VideoEntity> videoEntityArray_;
    std::int64_t currentIndex_ = 0;
    bool isPlaying_ = false;
    media::PlayerPtr player_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;
    media::PlayerItemPtr playerItem_;
    PlayerPanels panels_;
    double videoLength_ = 0;
    std::string videoTime_;
    std::int64_t currentPlayingItem_ = 0;
    std::optional<media::Player::ObserverToken> timeObserver_;
    // The item the time observer follows, and whether an update was skipped under faded-out panels.
    std::weak_ptr<media::PlayerItem> observedItem_;
    bool panelsBehind_ = false;
    PlayerGestureTracker gestures_;
    bool isLockScreen_ = false;
    std::shared_ptr<PlayerAirPlay> airPlay_ = std::make_shared<PlayerAirPlay>();
    std::shared_ptr<GetPlayVideoUrlProvider> getPlayVideoUrlProvider_;
    std::optional<PlayVideoModel> playVideoModel_;
    std::vector<std::string> videoidArray_;
    bool isLocalVideos_ = false;
    bool closed_ = false;
    screencompletion::Latest addresses_;  // the current entry's address request
    foundation::ObserverToken foregroundObservation_;
    foundation::ObserverToken backgroundObservation_;
    foundation::ObserverToken endObservation_;
    foundation::ObserverToken failObservation_;
};
