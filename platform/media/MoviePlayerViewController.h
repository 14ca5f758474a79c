#pragma once
// The system movie player screen for a local file: a movie player over the media player (it plays
// on the main run loop's clock) with a done button. The end of playback and the done button each
// post kMoviePlayerPlaybackDidFinishNotification with the movie player as sender (the reason under
// kMoviePlayerPlaybackDidFinishReasonUserInfoKey); the screen stays until its presenter dismisses
// it with dismissMoviePlayerViewControllerAnimated. Main thread only. Make it with std::make_shared.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
}

namespace media {

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MoviePlayerPlaybackDidFinishReasonUserInfoKey";
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
enum class MoviePlaybackState { Stopped, Playing, Paused };

class MoviePlayerController {
public:
    explicit MoviePlayerController(std::string contentURL);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    const std::string& contentURL() const { return contentURL_; }
    // Makes the item of the content address (its probe starts).
    void prepareToPlay();
    bool isPreparedToPlay() const { return static_cast<bool>(item_); }
    // Prepares first when needed.
    void play();
    void pause();
    void stop();
    MoviePlaybackState playbackState() const { return state_; }
    // Seconds played; 0 before preparing.
    double currentPlaybackTime() const;
    // Seconds; 0 while unknown.
    double duration() const;
    const std::shared_ptr<Player>& player() const { return player_; }

    // The done button's report: playback stops and the finish is posted (user exited).
    void userExited();

private:
    void finish(MovieFinishReason reason);

    std::string contentURL_;
    std::shared_ptr<Player> player_;
    PlayerItemPtr item_;
    MoviePlaybackState state_ = MoviePlaybackState::Stopped;
    foundation::ObserverToken endObservation_;
};

class MoviePlayerViewController : public ui::ViewController {
public:
    explicit MoviePlayerViewController(std::string contentURL);
    ~MoviePlayerViewController() override;

    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    // "完成" at the top left, made when the view loads.
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    void viewDidLoad() override;
    // Playback starts when the screen has come on screen.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // For the opener: plays an advertisement and calls the handler when it ends; this one has none
    // and calls it at once.
    virtual void playPrerollAdWithCompletionHandler(std::function<void(const foundation::Status& played)> handler);

private:
    std::shared_ptr<MoviePlayerController> moviePlayer_;
    std::shared_ptr<ui::Button> doneButton_;
    bool started_ = false;
};

// The presenter's calls: presents the screen modally, animated; dismisses what the presenter presents.
void presentMoviePlayerViewControllerAnimated(ui::ViewController& presenter,
                                              std::shared_ptr<MoviePlayerViewController> screen);
void dismissMoviePlayerViewControllerAnimated(ui::ViewController& presenter);

}  // namespace media
