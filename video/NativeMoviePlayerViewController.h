#pragma once
// The movie player screen for a cached file: prefers landscape right, plays no pre-roll (its
// handler never runs) and carries the file's path. It posts OpenLandscapeNotificaion when its view
// loads and CloseLandscapeNotificaion once when its movie finishes or it is dismissed, whichever
// comes first, so that a portrait-only window lets it turn while it plays; a movie that ends while
// another screen covers it (closed with it) so leaves no landscape behind. Its movie player posts
// kPlaybackDidFinish (as sender) at the end and for the done button.
// Make it with std::make_shared.
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerViewController.h"

class NativeMoviePlayerViewController : public media::MoviePlayerViewController {
public:
    static constexpr const char* kPlaybackDidFinish = media::kMoviePlayerPlaybackDidFinishNotification;

    // `contentURL`: the file address.
    explicit NativeMoviePlayerViewController(std::string contentURL);

    // The file's path, as the opener gives it; the screen keeps it only.
    const std::string& playPath() const { return playPath_; }
    void setPlayPath(std::string path) { playPath_ = std::move(path); }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::optional<ui::InterfaceOrientation> preferredInterfaceOrientationForPresentation() const override;
    void playPrerollAdWithCompletionHandler(std::function<void(const foundation::Status& played)> handler) override;

private:
    void closeLandscape();

    std::string playPath_;
    bool landscapeOpen_ = false;
    foundation::ObserverToken finishObserver_;
};
