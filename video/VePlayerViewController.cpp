/*
 * Plays a list of videos one after another and keeps the panels in step with the player. An entry
 * starts in loadCurrentEntry, which goes straight to showVideoInfoWithVideoUrl for a cached video
 * and by way of an address request for an online one; there the player gets its item and the
 * observers are attached. The periodic observer then drives updateTime, and the end notification
 * moves to the next entry or closes the player. Controls, swipes and held presses work on the same
 * player, slider and currentIndex_, and cancel or re-arm the delayed hiding of the panels. close
 * tears everything down once, and closed_ turns away replies and notifications that come later.
 */
#include "video/VePlayerViewController.h"

#include <algorithm>
#include <cmath>

#include "core/net/ZRErrorInterceptor.h"
#include "core/providers/GetPlayVideoUrlProvider.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PlayerLayer.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakRef.h"
#include "shell/UsageEvent.h"
#include "shell/ZRKeys.h"
#include "shell/ScreenCompletion.h"
#include "video/LocalStudyHistory.h"
#include "video/PlayerAdSlot.h"
#include "video/PlayerEntry.h"
#include "video/VeSlider.h"

// --- Creation ---

template <class Record>
std::shared_ptr<VePlayerViewController> VePlayerViewController::make(std::vector<Record> list, std::int64_t index,
                                                                     bool lock, bool local) {
    // The controller must be owned by a shared pointer from the start, because self() and the weak
    // callbacks depend on it.
    auto controller = std::make_shared<VePlayerViewController>();
    for (auto& record : list) controller->entityArray_.emplace_back(std::move(record));
    // Taken as given, without a range check; currentEntry tests it at each use.
    controller->currentIndex_ = index;
    controller->isLockScreen_ = lock;
    controller->isLocalVideos_ = local;
    std::weak_ptr<VePlayerViewController> weak = controller;
    // The controller owns the ad slot, so the slot gets only weak pointers; a strong one would
    // keep both alive for good. The delegate is looked up at each call, so one set after creation
    // is found too.
    controller->adSlot_ = std::make_shared<PlayerAdSlot>(weak, [weak]() -> std::shared_ptr<VePlayerViewDelegate> {
        auto me = weak.lock();
        return me ? me->delegate_.lock() : nullptr;
    });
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

std::shared_ptr<VePlayerViewController> VePlayerViewController::self() {
    // Needs a shared owner, so it must not be called from the constructor or the destructor.
    return std::static_pointer_cast<VePlayerViewController>(shared_from_this());
}

std::function<void()> VePlayerViewController::weakCall(void (VePlayerViewController::*op)()) {
    // The panels keep these callbacks and the controller owns the panels, so a strong pointer here
    // would be a cycle. Once the controller is gone the call does nothing.
    return [weak = std::weak_ptr<VePlayerViewController>(self()), op] {
        if (auto me = weak.lock()) ((*me).*op)();
    };
}

const VePlayerViewController::Entry* VePlayerViewController::currentEntry() const {
    // An empty list or an index outside it gives null, which callers must test. The pointer leads
    // into entityArray_, so it is good only while that list is unchanged.
    const bool inList = currentIndex_ >= 0 && currentIndex_ < static_cast<std::int64_t>(entityArray_.size());
    return inList ? &entityArray_[static_cast<std::size_t>(currentIndex_)] : nullptr;
}

// --- Start ---

void VePlayerViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    // The picture stands on black.
    view().setBackgroundColor(ui::Color::black());
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<VePlayerViewController> weak = self();
    // The button is made by buildPanels further down, so the answer tests for it before using it.
    airPlay_->search([weak](bool found) {
        if (auto me = weak.lock(); me && me->panels_.noAirplayButton()) me->panels_.noAirplayButton()->setHidden(found);
    });
    // The order matters: the player layer is added first so that the panels lie above it, and
    // loadCurrentEntry needs both the player and the title label.
    createAVPlayer();
    buildPanels();
    loadCurrentEntry();
    armHide();
    center.post(OpenLandscapeNotificaion);
    foregroundObservation_ =
        center.addObserver(AppWillEnterForegroundKey,
                           [fn = weakCall(&VePlayerViewController::AppWillEnterForegroundAction)](auto&) { fn(); });
    backgroundObservation_ =
        center.addObserver(AppDidEnterBackgroundKey,
                           [fn = weakCall(&VePlayerViewController::AppDidEnterBackgroundAction)](auto&) { fn(); });
    adSlot_->createGDTAd();
}

void VePlayerViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    // The title panel with its back arrow above the loading overlay, which the base brings to the
    // front: a slow address never keeps the student in the player.
    if (panels_.titleView() && panels_.titleView()->superview() == &view())
        view().bringSubviewToFront(*panels_.titleView());
}

void VePlayerViewController::buildPanels() {
    const auto call = [this](void (VePlayerViewController::*op)()) { return weakCall(op); };
    isLockScreen_ = false;
    panels_.build(view(),
                  {.back = call(&VePlayerViewController::cancelAction),
                   .previous = call(&VePlayerViewController::previousAction),
                   .play = call(&VePlayerViewController::playAction),
                   .next = call(&VePlayerViewController::nextAction),
                   .lock = call(&VePlayerViewController::lockScreenAction),
                   .sliderDown = call(&VePlayerViewController::sliderTouchDownAction),
                   .sliderChanged = call(&VePlayerViewController::slideValueChangedAction),
                   .sliderUp = call(&VePlayerViewController::updateSliderValue),
                   .volumeChanged = call(&VePlayerViewController::volumeSlideValueChangedAction)},
                  isLockScreen_);
    panels_.followSystemVolume();
}

void VePlayerViewController::createAVPlayer() {
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::kAudioSessionCategoryPlayback);
    session.setActive(true);
    player_ = media::Player::create();
    player_->allowsExternalPlayback = true;
    player_->usesExternalPlaybackWhileExternalScreenIsActive = true;
    playerLayer_ = media::PlayerLayer::playerLayerWithPlayer(player_);
    // The whole landscape view, so the fitted picture is centred in it.
    playerLayer_->setFrame(view().bounds());
    playerLayer_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    playerLayer_->setVideoGravity(media::VideoGravity::ResizeAspect);
    view().addSubview(playerLayer_);
    // There is no item yet. showVideoInfoWithVideoUrl supplies one later and does not call play
    // itself, so playback is asked for here.
    player_->play();
}

// --- Entries ---

void VePlayerViewController::loadCurrentEntry() {
    const Entry* entry = currentEntry();
    if (closed_ || !entry) return;
    addresses_.drop();  // a reply for the entry before changes nothing
    if (isLocalVideos_) {
        // A cached video's item is in place when this returns. The online branch returns at once
        // and its item arrives with the reply, after the caller has already called play.
        showVideoInfoWithVideoUrl(PlayerEntry::localVideoURL(PlayerEntry::videoId(*entry)));
    } else {
        requestPlayUrlWithVideoId(PlayerEntry::videoId(*entry));
    }
}

void VePlayerViewController::requestPlayUrlWithVideoId(const std::string& videoId) {
    auto provider = std::make_shared<GetPlayVideoUrlProvider>();
    getPlayVideoUrlProvider_ = provider;
    provider->video_id = videoId;
    // A reply for an entry that is no longer current, or for a player closing or closed, changes
    // nothing.
    provider->requestGetPlayVideoUrlHandler(completionFor(
        screencompletion::after(this, addresses_.next()),
        [](const auto& me, PlayVideoModel address) {
            // close does not drop the awaited address, so a reply can still get this far after it.
            if (me->closed_) return;
            me->playVideoModel_ = std::move(address);
            me->showVideoInfoWithVideoUrl(me->playVideoModel_->play_url.value_or(""));
        },
        [](const auto& me, const foundation::Error&) {
            if (me->closed_) return;
            // The picture is blank: the chrome names the entry the player is on, so the arrows
            // step from it and no entry is passed over unseen.
            me->removeTimeObserver();
            // A length of 0 means unknown: the clock starts from zero and seeking does nothing
            // until an item gives its length.
            me->showCurrentEntry(0.0);
            me->panels_.showBuffered(0.0);
        }));
}

void VePlayerViewController::showVideoInfoWithVideoUrl(const std::string& url) {
    if (closed_ || !player_) return;
    hideProgressHUD();
    // timeObserver_ has room for one token. Overwriting it without removal would leave the earlier
    // observer running on the same player.
    removeTimeObserver();
    auto item = media::PlayerItem::playerItemWithURL(url);
    player_->replaceCurrentItemWithPlayerItem(item);
    observeEndOf(item);
    // A fresh item may not know its duration yet; 0 is stored then, and updateTime asks again
    // until it is known.
    showCurrentEntry(item->duration().isValid() ? item->duration().seconds() : 0.0);

    std::weak_ptr<VePlayerViewController> weak = self();
    // Lets showPosition check that the player's current item is still the one set up here.
    observedItem_ = item;
    // The interval is 3/30 of a second, so the texts are updated about ten times a second.
    timeObserver_ = player_->addPeriodicTimeObserverForInterval(media::Time{3, 30}, [weak](media::Time) {
        if (auto me = weak.lock()) me->updateTime();
    });
    // The new item's texts at once (zero until its length is known).
    updateTime();
}

void VePlayerViewController::showCurrentEntry(double length) {
    panels_.titleLabel()->setText(currentEntry() ? PlayerEntry::title(*currentEntry()) : "");
    videoLength_ = length;
    const auto n = static_cast<std::int64_t>(entityArray_.size());
    // The arrows follow the place in the list: of three entries, index 0 offers only next, index 1
    // both and index 2 only previous. A single entry offers neither.
    panels_.showEntryButtons(n >= 2 && currentIndex_ > 0, n >= 2 && currentIndex_ < n - 1);
    panels_.showTime(0.0, videoLength_);
}

void VePlayerViewController::removeTimeObserver() {
    // The token must go back to the player that issued it, so close calls this before it releases
    // player_.
    if (timeObserver_ && player_) player_->removeTimeObserver(*timeObserver_);
    timeObserver_.reset();
}

void VePlayerViewController::observeEndOf(const media::PlayerItemPtr& item) {
    std::weak_ptr<VePlayerViewController> weak = self();
    // Registered for this item alone, so the end of an item already replaced cannot move the list
    // on. Assigning the token replaces the registration for the item before.
    endObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [weak](const foundation::Notification& n) {
            if (auto me = weak.lock()) me->playerItemDidReachEnd(n);
        },
        item.get());
    failObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemFailedToPlayToEndTimeNotification,
        [weak](const foundation::Notification&) {
            if (auto me = weak.lock()) me->playerItemFailedToPlayToEnd();
        },
        item.get());
}

void VePlayerViewController::updateTime() {
    const media::PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    // The length is read again on every update until it is known.
    if (videoLength_ <= 0 && item && item->duration().isValid()) videoLength_ = item->duration().seconds();
    // The cover lies over the video, shown or not with the panels.
    const bool onAirPlay = isAirPlayActive();
    panels_.showAirPlayCover(onAirPlay);
    // While nothing that shows the position is visible, the texts and the slider are left as they
    // are and only marked as behind; catchUpPanels brings them up to date later.
    panelsBehind_ = !panels_.positionOnShow();
    if (!panelsBehind_) showPosition(item, observedItem_.lock(), onAirPlay);
}

void VePlayerViewController::catchUpPanels() {
    // Call this before the panels are shown or the slider's value is used as a starting point, as
    // both may be old after a time hidden. If nothing is behind it costs nothing.
    if (!panelsBehind_) return;
    panelsBehind_ = false;
    showPosition(player_ ? player_->currentItem() : nullptr, observedItem_.lock(), isAirPlayActive());
}

void VePlayerViewController::showPosition(const media::PlayerItemPtr& item, const media::PlayerItemPtr& observedItem,
                                          bool onAirPlay) {
    const bool known = videoLength_ > 0;
    // Without a known length or an item the position is shown as 0, as no ratio can be formed.
    panels_.showTime(known && item ? item->currentTime().seconds() : 0.0, videoLength_);
    // The buffered part is left as it was during AirPlay, while the length is unknown (it is the
    // divisor below), and when the player's item is not the one being observed.
    if (onAirPlay || !known || !item || item != observedItem) return;
    const auto ranges = item->loadedTimeRanges();
    const media::TimeRange range = ranges.empty() ? media::TimeRange{} : ranges.front();
    // The end of the first loaded range, not its size: a range starting at 30 s and lasting 60 s
    // ends at 90 s, which fills half the track of a 180 s video.
    const auto buffered = static_cast<float>(range.start.seconds() + range.duration.seconds());
    panels_.showBuffered(buffered / videoLength_);
}

bool VePlayerViewController::isAirPlayActive() { return airPlay_->isAirPlayActive(); }

void VePlayerViewController::playerItemDidReachEnd(const foundation::Notification&) {
    if (closed_) return;
    const auto n = static_cast<std::int64_t>(entityArray_.size());
    // The last or only entry closes the player when it ends. Of three entries, the end of index 1
    // leads to index 2, and the end of index 2 closes.
    if (n <= 1 || currentIndex_ >= n - 1) {
        cancelAction();
        return;
    }
    showProgressHUD();
    // The lower bound brings a negative index back into the list: -3 would become -2 and is raised
    // to 0.
    currentIndex_ = std::max<std::int64_t>(currentIndex_ + 1, 0);
    // The finished item is taken off first, as an online entry's address may take a while to
    // arrive.
    player_->replaceCurrentItemWithPlayerItem(nullptr);
    loadCurrentEntry();
    player_->play();
}

void VePlayerViewController::playerItemFailedToPlayToEnd() {
    if (closed_) return;
    // The network is lost: the entry stays, paused where its picture stopped, until the student
    // plays it again (read afresh from there), moves to another entry or closes.
    if (player_) player_->pause();
    panels_.showPlaying(false);
    defaultFailedSolution(ZRErrorInterceptor::serverError());
}

// --- Closing, application, orientation, AirPlay ---

void VePlayerViewController::cancelAction() {
    // A second call stops here, so the ad below is asked for no more than once.
    if (closed_) return;
    // Has to come before backAction, whose close releases the player.
    if (player_) player_->pause();
    backAction();
    adSlot_->loadAdAction(PlayerAdSlot::kToPresenter);
}

void VePlayerViewController::backAction() {
    if (closed_) return;
    // Closing before the dismissal means that the close from viewDidDisappear finds closed_ set
    // and returns at once.
    close();
    dismissViewControllerAnimated(true);
}

void VePlayerViewController::viewDidDisappear(bool animated) {
    ZRBaseViewController::viewDidDisappear(animated);
    // Gone from the screens without a close (the screen it was presented over gave way to others).
    close();
}

void VePlayerViewController::close() {
    if (closed_) return;
    // Set before the teardown, so that anything called during it which tests closed_ already sees
    // a closed player.
    closed_ = true;
    if (playerLayer_) playerLayer_->removeFromSuperview();
    removeTimeObserver();
    // Ends a press that is still held, so that its repeated steps do not go on after the close.
    gestures_.holdEnded();
    endObservation_.reset();
    failObservation_.reset();
    foregroundObservation_.reset();
    backgroundObservation_.reset();
    panels_.stopFollowingVolume();
    airPlay_->stop();
    playerItem_.reset();
    playerLayer_.reset();
    player_.reset();
    // Pairs with the open notification posted in viewDidLoad; the test at the top keeps it to a
    // single post.
    foundation::NotificationCenter::defaultCenter().post(CloseLandscapeNotificaion);
    isLockScreen_ = true;
}

void VePlayerViewController::AppDidEnterBackgroundAction() {
    // Nothing starts the video again on return, as the foreground handler only logs, so the button
    // is set to match the pause.
    if (player_) player_->pause();
    panels_.showPlaying(false);
}

void VePlayerViewController::AppWillEnterForegroundAction() { foundation::log("AppWillEnterForeground"); }

// --- Hiding and showing the panels ---

void VePlayerViewController::hideView() { panels_.fade(0.0); }

void VePlayerViewController::showOrHidePanels() {
    // A fade counts as already finished, so a tap while the panels are fading out brings them
    // back.
    if (panels_.hidden()) {
        // A hide request left from before would otherwise take the panels away too early.
        cancelHide();
        // Done before the fade so that the panels do not come up with an old time.
        catchUpPanels();
        panels_.fade(PlayerPanels::kPanelAlpha);
        armHide();
    } else {
        hideView();
    }
}

void VePlayerViewController::armHide() {
    // This cancels nothing itself: a control that wants the full delay to start afresh calls
    // cancelHide first.
    foundation::performAfterDelay(self(), kHideRequestKey, kHideDelay,
                                  [](VePlayerViewController& me) { me.hideView(); });
}

void VePlayerViewController::cancelHide() {
    // Requests are matched by this object and the key, so the seek overlay's request, which has
    // its own key, stays pending.
    foundation::cancelPreviousPerformRequestsWithTarget(static_cast<const void*>(this), kHideRequestKey);
}

void VePlayerViewController::lockScreenAction() {
    UsageEvent::send("PlayerControl", {{"Control", "LockScreen"}});
    cancelHide();
    isLockScreen_ = !isLockScreen_;
    userInteractionSolution(isLockScreen_ ? "已锁定" : "已解锁");
    panels_.showLocked(isLockScreen_);
    armHide();
}

// --- Gestures and volume ---

void VePlayerViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    // Only the first touch of the set is followed, in the view's coordinates, as in touchesMoved.
    if (!touches.empty()) gestures_.began(touches.front()->locationInView(&view()));
}

void VePlayerViewController::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    const auto step = gestures_.moved(touches.front()->locationInView(&view()));
    if (step.kind == PlayerGestureTracker::Kind::Volume) {
        UsageEvent::send("AdjustWithGesture", {{"GestureType", "Volume"}});
        // A seek overlay still on show from an earlier swipe would not fit a volume change.
        panels_.hideSeekOverlay();
        volumeAdd(step.direction * kVolumeStep);
    } else if (step.kind == PlayerGestureTracker::Kind::Progress) {
        UsageEvent::send("AdjustWithGesture", {{"GestureType", "Progress"}});
        // Paused for the length of the swipe; endGesture starts it again.
        if (player_) player_->pause();
        // The overlay's earlier hide request is dropped and a new one made below, so the overlay
        // stays while steps keep coming and fades only after the last.
        foundation::cancelPreviousPerformRequestsWithTarget(static_cast<const void*>(this), kHideProgressRequestKey);
        // While the length is unknown the slider stays and nothing is sought.
        catchUpPanels();
        // The slider holds a ratio of the length, so seconds are divided by it: in a 200 s video a
        // step of 10 s would move it by 0.05.
        const double seek = videoLength_ > 0 ? step.direction * kStepSeconds / videoLength_ : 0.0;
        auto& slider = *panels_.videoProgressSlider();
        slider.setValue(static_cast<float>(slider.value() + seek));
        panels_.showSeekOverlay(step.direction > 0);
        foundation::performAfterDelay(self(), kHideProgressRequestKey, kOverlayShowTime,
                                      [](VePlayerViewController& me) { me.panels_.hideSeekOverlay(); });
        // Reads the slider to find where to seek, so it must follow setValue.
        slideValueChangedAction();
    }
}

void VePlayerViewController::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    // A touch that ended without becoming a swipe is a tap, and toggles the panels.
    if (endGesture() == PlayerGestureTracker::Kind::None) showOrHidePanels();
}

// A cancelled touch still ends a swipe and resumes the video, but does not count as a tap.
void VePlayerViewController::touchesCancelled(const ui::TouchSet&, const ui::Event&) { endGesture(); }

PlayerGestureTracker::Kind VePlayerViewController::endGesture() {
    const auto kind = gestures_.ended();
    // Only a progress swipe paused the player, so only that one starts it again. After a volume
    // swipe a paused video stays paused.
    if (kind == PlayerGestureTracker::Kind::Progress) {
        if (player_) player_->play();
        panels_.showPlaying(true);
    }
    return kind;
}

void VePlayerViewController::volumeAdd(double change) { panels_.stepVolume(change); }

void VePlayerViewController::volumeSlideValueChangedAction() {
    UsageEvent::send("AdjustVolumeWithSlider");
    cancelHide();
    panels_.applySliderVolume();
    armHide();
}

// --- Transport ---

void VePlayerViewController::playAction() {
    UsageEvent::send("PlayerControl", {{"Control", "Play"}});
    cancelHide();
    // A rate other than 0 means the video is running, so the button pauses it.
    if (player_ && player_->rate() != 0) {
        player_->pause();
        panels_.showPlaying(false);
        // Asked for only when the student pauses with the button; the pauses for seeking, going to
        // the background or a failure do not pass here.
        adSlot_->loadAdAction(PlayerAdSlot::kOverPlayer);
    } else {
        panels_.showPlaying(true);
        if (player_) player_->play();
    }
    armHide();
}

void VePlayerViewController::previousAction() { stepEntry(-1); }

void VePlayerViewController::nextAction() { stepEntry(+1); }

void VePlayerViewController::stepEntry(int direction) {
    UsageEvent::send("PlayerControl", {{"Control", direction < 0 ? "Previous" : "Next"}});
    cancelHide();
    const auto n = static_cast<std::int64_t>(entityArray_.size());
    const std::int64_t target = currentIndex_ + direction;
    // Checked before anything changes, so a refused step leaves the current video as it is. Of
    // three entries, next at index 2 gives target 3 and is refused. The test of the current entry
    // also refuses a step from an index outside the list, such as next from -1, although its
    // target 0 would be in range.
    if (!currentEntry() || target < 0 || target >= n) {
        userInteractionSolution(direction < 0 ? "没有上一条啦" : "没有下一条啦");
        armHide();
        return;
    }
    showProgressHUD();
    currentIndex_ = target;
    panels_.videoProgressSlider()->setValue(0.0f);
    // Takes the old video off now, so it does not play on while the new address is fetched.
    if (player_) player_->replaceCurrentItemWithPlayerItem(nullptr);
    loadCurrentEntry();
    panels_.showPlaying(true);
    if (player_) player_->play();
    armHide();
}

void VePlayerViewController::sliderTouchDownAction() {
    UsageEvent::send("AdjustProgressWithSlider");
    // Not re-armed here: the panels must stay while the finger is on the slider, and
    // updateSliderValue arms the hide on release.
    cancelHide();
    if (player_) player_->pause();
}

void VePlayerViewController::slideValueChangedAction() {
    if (!player_) return;
    // Each change pauses again. Resuming is left to whoever ends the movement: the slider's
    // release, the end of a swipe or the end of a held press.
    player_->pause();
    if (videoLength_ <= 0) return;
    // The time scale is the length in whole seconds, at least 1. A 90.5 s video gets 90, so the
    // slider at 0.5 asks for 45.25 s in units of 1/90 s; a 0.4 s clip would get 0 without the
    // lower bound.
    const auto scale = static_cast<std::int32_t>(std::max(1.0, std::floor(videoLength_)));
    player_->seekToTime(media::Time::withSeconds(panels_.videoProgressSlider()->value() * videoLength_, scale));
}

void VePlayerViewController::updateSliderValue() {
    cancelHide();
    armHide();
    // The seek has already been made while the slider moved, so the release only has to resume.
    if (player_) player_->play();
}

void VePlayerViewController::movieProgressAdd(double seconds) {
    cancelHide();
    if (videoLength_ > 0 && player_) {
        auto& slider = *panels_.videoProgressSlider();
        slider.setValue(static_cast<float>(slider.value() + seconds / videoLength_));
        // A step that reaches the end closes the player instead of seeking there: in a 100 s
        // video, 10 s forward from 95 s does so.
        if (slider.value() >= slider.maximumValue()) {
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
        // close has already ended any hold, so a press beginning after it must not start another.
        if (closed_) break;
        if (player_) player_->pause();
        // Only the sign of `seconds` is used in the callback; the two actions bring their own step
        // size. The weak pointer lets the controller go while a press is held.
        gestures_.holdBegan(kStepInterval, [weak = std::weak_ptr<VePlayerViewController>(self()), seconds] {
            if (auto me = weak.lock()) seconds > 0 ? me->fastForwardAction() : me->rewindAction();
        });
        break;
    }
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        // A cancelled or failed press ends like a released one.
        gestures_.holdEnded();
        // Makes up for the pause at the start of the press and those made by each step's seek.
        if (player_) player_->play();
        break;
    // Other states, such as a finger moving during the press, leave the stepping as it is.
    default: break;
    }
    armHide();
}

// --- Screenshot and local study history ---

void VePlayerViewController::screenShotAction() {
    const media::Time now =
        player_ && player_->currentItem() ? player_->currentItem()->currentTime() : media::Time::zero();
    const ui::ImagePtr image = screenshotFromPlayer_atTime(player_, now);
    // Saving may finish after the player has gone, so the callback holds the controller weakly. It
    // holds the image itself, to pass on to the handler.
    services::PhotoAlbum::shared().saveImage(image,
                                             [weak = ui::weakSelf(this), image](const foundation::Status& saved) {
                                                 if (auto self = weak.lock())
                                                     self->image_didFinishSavingWithError_contextInfo(image, saved);
                                             });
}

// The player argument is not used: the frame is read from the current entry's cached file at the
// given time.
ui::ImagePtr VePlayerViewController::screenshotFromPlayer_atTime(const media::PlayerPtr&, media::Time time) {
    // Only a cached file has frames to take; an online entry answers none.
    const Entry* entry = currentEntry();
    if (!isLocalVideos_ || !entry) return nullptr;
    const std::string url = PlayerEntry::localVideoURL(PlayerEntry::videoId(*entry));
    return PlayerEntry::frameAt(url, time);
}

void VePlayerViewController::image_didFinishSavingWithError_contextInfo(const ui::ImagePtr&,
                                                                        const foundation::Status& saved) {
    userInteractionSolution(saved.ok() ? "保存图片成功" : "保存图片失败");
}

void VePlayerViewController::createStudyHistory(const VideoEntity& entity) {
    // Appended first, so that the two lists read back below include this video.
    LocalStudyHistory::append(entity);
    videoEntityArray_ = LocalStudyHistory::entities();
    videoidArray_ = LocalStudyHistory::videoIds();
}

bool VePlayerViewController::removeduplicateAction(const VideoEntity& entity) {
    // True means the history does not hold the video yet. Nothing is removed here, whatever the
    // name suggests.
    return !LocalStudyHistory::contains(entity.video_id.value_or(""));
}
