/*
 * Drives a Player for one address and shows its picture on a screen with a done button. The
 * screen's first appearance calls play(), which makes the item if there is none yet. The item's
 * end and the button both go through finish(), which stops playback and then posts the
 * notification; closing the screen is left to the presenter.
 */
#include "platform/media/MoviePlayerViewController.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Result.h"
#include "platform/media/PlayerLayer.h"
#include "platform/ui/Button.h"

namespace media {

MoviePlayerController::MoviePlayerController(std::string contentURL)
    : contentURL_(std::move(contentURL)), player_(Player::create()) {
    VELLORA_CHECK_MAIN_THREAD();
}

MoviePlayerController::~MoviePlayerController() = default;

void MoviePlayerController::prepareToPlay() {
    VELLORA_CHECK_MAIN_THREAD();
    // One item serves the controller for life: play() after a pause keeps its position, and no
    // second end observer is added.
    if (item_) return;
    item_ = PlayerItem::playerItemWithURL(contentURL_);
    player_->replaceCurrentItemWithPlayerItem(item_);
    // The player posts the end with its item as sender, so another item's end does not finish this
    // movie.
    endObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
        kPlayerItemDidPlayToEndTimeNotification,
        [this](const foundation::Notification&) { finish(MovieFinishReason::PlaybackEnded); }, item_.get());
}

void MoviePlayerController::play() {
    VELLORA_CHECK_MAIN_THREAD();
    prepareToPlay();
    player_->play();
    state_ = MoviePlaybackState::Playing;
}

void MoviePlayerController::pause() {
    VELLORA_CHECK_MAIN_THREAD();
    player_->pause();
    // A pause while Stopped stays Stopped; only Playing turns into Paused.
    if (state_ == MoviePlaybackState::Playing) state_ = MoviePlaybackState::Paused;
}

void MoviePlayerController::stop() {
    VELLORA_CHECK_MAIN_THREAD();
    // The item and its position are kept; nothing rewinds here.
    player_->pause();
    state_ = MoviePlaybackState::Stopped;
}

double MoviePlayerController::currentPlaybackTime() const { return item_ ? player_->currentTime().seconds() : 0.0; }

double MoviePlayerController::duration() const { return item_ ? item_->duration().seconds() : 0.0; }

void MoviePlayerController::userExited() { finish(MovieFinishReason::UserExited); }

void MoviePlayerController::finish(MovieFinishReason reason) {
    VELLORA_CHECK_MAIN_THREAD();
    // Stopped first, so the state already reads Stopped when the notification goes out. The reason
    // travels as an int: 0 for the item's end, 2 for the done button.
    stop();
    foundation::NotificationCenter::defaultCenter().post(
        kMoviePlayerPlaybackDidFinishNotification, this,
        foundation::Json{{kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<int>(reason)}});
}

MoviePlayerViewController::MoviePlayerViewController(std::string contentURL)
    : moviePlayer_(std::make_shared<MoviePlayerController>(std::move(contentURL))) {
    VELLORA_CHECK_MAIN_THREAD();
}

MoviePlayerViewController::~MoviePlayerViewController() = default;

void MoviePlayerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view().setBackgroundColor(ui::Color::black());
    auto picture = PlayerLayer::playerLayerWithPlayer(moviePlayer_->player());
    picture->setFrame(view().bounds());
    picture->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(picture);
    doneButton_ = std::make_shared<ui::Button>(ui::Rect{10, 20, 60, 30});
    doneButton_->setTitle("完成");
    // The action holds the controller rather than the screen, so the button does not keep its own
    // screen alive.
    doneButton_->addAction(ui::ControlEvent::TouchUpInside,
                           [player = moviePlayer_](ui::Control&) { player->userExited(); });
    view().addSubview(doneButton_);
}

void MoviePlayerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The screen can appear again after another covered it; a movie paused meanwhile must not
    // start by itself.
    if (started_) return;
    started_ = true;
    moviePlayer_->play();
}

void MoviePlayerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Being covered by another screen does not stop playback. stop() posts no finish, so
    // dismissing after one does not report a second.
    if (isBeingDismissed()) moviePlayer_->stop();
}

void MoviePlayerViewController::playPrerollAdWithCompletionHandler(
    std::function<void(const foundation::Status& played)> handler) {
    // Runs before this call returns; an empty handler is skipped, since calling it would throw.
    if (handler) handler({});
}

void presentMoviePlayerViewControllerAnimated(ui::ViewController& presenter,
                                              std::shared_ptr<MoviePlayerViewController> screen) {
    presenter.presentViewController(std::move(screen), true);
}

void dismissMoviePlayerViewControllerAnimated(ui::ViewController& presenter) {
    presenter.dismissViewControllerAnimated(true);
}

}  // namespace media
