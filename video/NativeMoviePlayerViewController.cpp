#include "video/NativeMoviePlayerViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRKeys.h"

NativeMoviePlayerViewController::NativeMoviePlayerViewController(std::string contentURL)
    : media::MoviePlayerViewController(std::move(contentURL)) {}

void NativeMoviePlayerViewController::viewDidLoad() {
    media::MoviePlayerViewController::viewDidLoad();
    foundation::NotificationCenter::defaultCenter().post(OpenLandscapeNotificaion);
}

void NativeMoviePlayerViewController::viewDidDisappear(bool animated) {
    const bool dismissed = isBeingDismissed();
    media::MoviePlayerViewController::viewDidDisappear(animated);
    if (dismissed) foundation::NotificationCenter::defaultCenter().post(CloseLandscapeNotificaion);
}

std::optional<ui::InterfaceOrientation> NativeMoviePlayerViewController::preferredInterfaceOrientationForPresentation()
    const {
    return ui::InterfaceOrientation::LandscapeRight;
}

void NativeMoviePlayerViewController::playPrerollAdWithCompletionHandler(
    std::function<void(foundation::OptionalError)>) {}
