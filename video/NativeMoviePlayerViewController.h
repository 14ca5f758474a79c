#pragma once
// The movie player for a cached file, presented full screen. For now it holds the file's address
// and whether it was told to prepare; it plays nothing. A finished movie is announced with
// kPlaybackDidFinish, the player as the notification's object.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class NativeMoviePlayerViewController : public ui::ViewController {
public:
    static constexpr const char* kPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";

    explicit NativeMoviePlayerViewController(std::string contentURL) : contentURL(std::move(contentURL)) {}

    // The movie player's prepare step.
    void prepareToPlay() { prepared = true; }

    std::string contentURL;
    bool prepared = false;
};
