/*
 * Brackets a movie's playback with an open and a close landscape notification. The end of the
 * movie and the dismissal of the screen both lead to closeLandscape, where landscapeOpen_ lets the
 * first one through.
 */
#include "video/NativeMoviePlayerViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRKeys.h"

NativeMoviePlayerViewController::NativeMoviePlayerViewController(std::string contentURL)
    : media::MoviePlayerViewController(std::move(contentURL)) {}

void NativeMoviePlayerViewController::viewDidLoad() {
    media::MoviePlayerViewController::viewDidLoad();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Set before the post, so that a close arriving while observers are still being told is
    // carried out.
    landscapeOpen_ = true;
    center.post(OpenLandscapeNotificaion);
    // Passing the movie player as the sender keeps another player's end from closing this screen's
    // landscape.
    finishObserver_ = center.addObserver(
        kPlaybackDidFinish, [this](const foundation::Notification&) { closeLandscape(); }, moviePlayer().get());
}

void NativeMoviePlayerViewController::viewDidDisappear(bool animated) {
    // Read before the base class runs, so the answer does not depend on what the base does to the
    // dismissal state.
    const bool dismissed = isBeingDismissed();
    media::MoviePlayerViewController::viewDidDisappear(animated);
    if (dismissed) closeLandscape();
}

void NativeMoviePlayerViewController::closeLandscape() {
    if (!landscapeOpen_) return;
    landscapeOpen_ = false;
    foundation::NotificationCenter::defaultCenter().post(CloseLandscapeNotificaion);
}

std::optional<ui::InterfaceOrientation> NativeMoviePlayerViewController::preferredInterfaceOrientationForPresentation()
    const {
    return ui::InterfaceOrientation::LandscapeRight;
}

void NativeMoviePlayerViewController::playPrerollAdWithCompletionHandler(
    std::function<void(const foundation::Status& played)>) {}
