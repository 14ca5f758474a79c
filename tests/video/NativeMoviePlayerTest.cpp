// The movie player screen for a cached file: the sample plays on the virtual clock, its end and
// the done button each post one finish notification, the pre-roll never runs, and the landscape
// notifications frame the screen's life.
#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "shell/ZRKeys.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/ScreenHarness.h"
#include "video/NativeMoviePlayerViewController.h"

namespace native_movie_player_test {

class NativeMoviePlayerTest : public testsupport::ScreenHarness {
protected:
    // The observers are added after the base SetUp because the environment's set-up removes all
    // observers from the default center and would drop them if it ran later.
    void SetUp() override {
        ScreenHarness::SetUp();
        // name is captured by value, since the loop variable is gone when a notification arrives.
        // Both names go into one list, so the tests check their order as well as their count.
        for (const char* name : {OpenLandscapeNotificaion, CloseLandscapeNotificaion}) {
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const foundation::Notification&) { heard.emplace_back(name); }));
        }
        tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
            media::kMoviePlayerPlaybackDidFinishNotification, [this](const foundation::Notification& n) {
                // A notification without user info or without a reason is recorded as -1, so it
                // fails the comparison with the expected reason instead of being lost. The sender
                // is kept as a bare pointer, for identity only.
                finishes.emplace_back(
                    n.object,
                    n.userInfo ? n.userInfo->value(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey, -1) : -1);
            }));
    }
    // The offline overview's steps: the screen of the file, prepared, presented.
    std::shared_ptr<NativeMoviePlayerViewController> open() {
        const std::string path = testsupport::sampleVideoPath().string();
        auto screen = std::make_shared<NativeMoviePlayerViewController>("file://" + path);
        screen->setPlayPath(path);
        screen->moviePlayer()->prepareToPlay();
        media::presentMoviePlayerViewControllerAnimated(*opener, screen);
        // The file is probed in real time, not on the virtual clock, hence a wait of up to 15 real
        // seconds. This is EXPECT and not ASSERT because ASSERT returns without a value, which a
        // function returning a pointer cannot do.
        EXPECT_TRUE(runUntil([&] { return screen->moviePlayer()->player()->currentItem()->isProbeFinished(); }, 15.0))
            << "the sample is read";
        advance(0.5);  // the presentation
        return screen;
    }

    std::shared_ptr<ui::ViewController> opener = show(std::make_shared<ui::ViewController>());
    std::vector<std::string> heard;
    std::vector<std::pair<const void*, int>> finishes;
    std::vector<foundation::ObserverToken> tokens;
};

TEST_F(NativeMoviePlayerTest, TheSamplePlaysToItsEndAndTheOpenerClosesIt) {
    auto screen = open();
    EXPECT_EQ(opener->presentedViewController(), screen.get());
    EXPECT_EQ(screen->preferredInterfaceOrientationForPresentation(), ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(heard, (std::vector<std::string>{OpenLandscapeNotificaion}));
    EXPECT_EQ(screen->moviePlayer()->playbackState(), media::MoviePlaybackState::Playing);
    // open() has already advanced the clock by 0.5 for the presentation, and the movie may have
    // moved by then, so progress is measured from here and not from zero.
    const double started = screen->moviePlayer()->currentPlaybackTime();
    advance(2.0);
    EXPECT_NEAR(screen->moviePlayer()->currentPlaybackTime() - started, 2.0, 0.01) << "on the virtual clock";
    EXPECT_TRUE(finishes.empty());
    // Together with the 2.0 above this makes 10 seconds from the starting position, enough to pass
    // the sample's end. The empty list just before shows that the finish came from that end and
    // not from the start of play.
    advance(8.0);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].first, screen->moviePlayer().get()) << "the movie player is the sender";
    EXPECT_EQ(finishes[0].second, static_cast<int>(media::MovieFinishReason::PlaybackEnded));
    // Reaching the end only posts the notification; the screen stays up until the opener dismisses
    // it.
    EXPECT_EQ(opener->presentedViewController(), screen.get()) << "its presenter closes it";

    media::dismissMoviePlayerViewControllerAnimated(*opener);
    // The dismissal is animated, so the opener's state and the closing landscape notification are
    // checked once it has settled. Closing must not add a second finish.
    settle();
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{OpenLandscapeNotificaion, CloseLandscapeNotificaion}));
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(NativeMoviePlayerTest, TheDoneButtonFinishesOnceAndThePreRollNeverRuns) {
    auto screen = open();
    bool ran = false;
    // Asked for while the movie plays, the handler must not be called at all, not even with a
    // failed status. The flag is read at the very end, after the done button and the settling, so
    // a late call would show too.
    screen->playPrerollAdWithCompletionHandler([&](const foundation::Status&) { ran = true; });
    advance(1.0);
    ASSERT_TRUE(ui::tap(*screen->doneButton()));
    advance(1.0);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].first, screen->moviePlayer().get());
    // The reason tells this finish from a natural one: UserExited here, PlaybackEnded in the test
    // above.
    EXPECT_EQ(finishes[0].second, static_cast<int>(media::MovieFinishReason::UserExited));
    EXPECT_EQ(screen->moviePlayer()->playbackState(), media::MoviePlaybackState::Stopped);
    settle();
    EXPECT_EQ(finishes.size(), 1u) << "a stopped movie does not end again";
    EXPECT_FALSE(ran);
}

}  // namespace native_movie_player_test
