// Play and pause, previous and next, the progress slider and the steps, through the controls.
#include "platform/foundation/ClockText.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GestureRecognizer.h"
#include "tests/video/PlayerFixture.h"

namespace playertest {
namespace player_transport_test {

// A press whose state the test moves.
class Press : public ui::GestureRecognizer {
public:
    // Makes the state settable from outside, so a test can hand the player a recognizer in Began,
    // Ended or Cancelled without playing out a real touch.
    void moveTo(State s) { setState(s); }
};

class PlayerTransportTest : public PlayerTest {
protected:
    // Flattens the recorded events to strings, in order. An event with a "Control" attribute
    // becomes name:value, such as "PlayerControl:Play"; one without it stays a bare name, such as
    // "AdjustProgressWithSlider".
    std::vector<std::string> controls() {
        std::vector<std::string> out;
        for (const auto& e : services::PrimaryAnalytics::shared().events()) {
            auto it = e.attributes.find("Control");
            out.push_back(e.name + (it == e.attributes.end() ? "" : ":" + it->second));
        }
        return out;
    }
};

TEST_F(PlayerTransportTest, PauseAndPlayTurnTheButtonAndKeepTheHideArmed) {
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    loop().advance(3.0);
    fingerOn(*player->panels().playButton());
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_play");
    EXPECT_EQ(player->adSlot()->showGDTAdType, 0);
    EXPECT_EQ(hidePending(), 1u);
    // Two seconds pass while paused and the position must still read 3.0, which shows that
    // playback really stopped and not just that the button changed.
    loop().advance(2.0);
    EXPECT_DOUBLE_EQ(position(), 3.0);
    fingerOn(*player->panels().playButton());
    EXPECT_EQ(player->player()->rate(), 1.0f);
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_pause");
    EXPECT_EQ(hidePending(), 1u);
    // Both directions of the button are recorded as "Play"; the event does not tell a pause from a
    // start.
    EXPECT_EQ(controls(), (std::vector<std::string>{"PlayerControl:Play", "PlayerControl:Play"}));
}

// A press at either end shows a toast, leaves the index alone and requests nothing. A press with a
// neighbour moves the index at once and loads the entry afterwards.
TEST_F(PlayerTransportTest, PreviousAndNextAtTheEndsToastAndInTheMiddleLoadTheNeighbour) {
    open(videos(3), 0);
    ASSERT_TRUE(itemShown());
    loop().advance(2.0);
    fingerOn(*player->panels().previousButton());
    EXPECT_EQ(lastToast(), "没有上一条啦");
    EXPECT_EQ(player->currentIndex(), 0);
    EXPECT_EQ(player->player()->rate(), 1.0f) << "the video goes on";
    EXPECT_EQ(hidePending(), 1u);

    fingerOn(*player->panels().nextButton());
    // These checks run before the new item arrives: the index has already moved, the slider is
    // back at zero and the old item is gone, so nothing of the previous video lingers during the
    // load.
    EXPECT_TRUE(player->progressHUD()->isShowing());
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(player->panels().videoProgressSlider()->value(), 0.0f);
    EXPECT_FALSE(player->player()->currentItem());
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频2");
    EXPECT_EQ(imageOf(*player->panels().previousButton()), "btn_previous");
    EXPECT_EQ(imageOf(*player->panels().nextButton()), "btn_next");
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_pause");
    // The new item starts from its beginning: one second later the position is 1.0, although the
    // previous video had played for longer.
    loop().advance(1.0);
    EXPECT_DOUBLE_EQ(position(), 1.0);

    fingerOn(*player->panels().nextButton());
    ASSERT_TRUE(itemShown());
    loop().advance(3.0);  // the toast of the last one
    fingerOn(*player->panels().nextButton());
    EXPECT_EQ(lastToast(), "没有下一条啦");
    EXPECT_EQ(player->currentIndex(), 2);
    fingerOn(*player->panels().previousButton());
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频2");
    // Four requests for five presses and one opening: the Previous on the first entry and the Next
    // on the last one ask for no address.
    EXPECT_EQ(requestedIds(), (std::vector<std::string>{"v1", "v2", "v3", "v2"}));
    // The refused presses do appear here, because the control is recorded whether or not there is
    // a neighbour to go to.
    EXPECT_EQ(controls(),
              (std::vector<std::string>{"PlayerControl:Previous", "PlayerControl:Next", "PlayerControl:Next",
                                        "PlayerControl:Next", "PlayerControl:Previous"}));
}

// A "下一条" whose address cannot be fetched leaves the player on that entry: the chrome names it
// (title, no length, its arrows), so the arrows step from what the student sees.
TEST_F(PlayerTransportTest, AfterAFailedNextTheChromeShowsTheEntryItIsOn) {
    open(videos(3), 0);
    ASSERT_TRUE(itemShown());
    loop().advance(ui::ViewController::kModalTransitionDuration);
    // The label must hold a real length first. Otherwise the later check for a zero length would
    // pass even if the failed step had not reset it.
    ASSERT_NE(player->panels().remainingTimeLabel()->text(), "/" + foundation::clockText(0.0))
        << "the first one's length";
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    fingerOn(*player->panels().nextButton());
    waitForReplies();
    EXPECT_EQ(lastToast(), "网络连接失败,请检查网络连接");
    // The index stays on the entry whose fetch failed and does not fall back to 0. Title, length
    // and arrows have to follow it.
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频2");
    EXPECT_EQ(player->panels().remainingTimeLabel()->text(), "/" + foundation::clockText(0.0));
    // Entry 1 of three has a neighbour on both sides, so both arrows show their enabled images
    // although nothing is loaded.
    EXPECT_EQ(imageOf(*player->panels().previousButton()), "btn_previous");
    EXPECT_EQ(imageOf(*player->panels().nextButton()), "btn_next");

    // With the network back, "上一条" goes to the one before the entry on show.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    loop().advance(1.5);  // the toast goes
    fingerOn(*player->panels().previousButton());
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频1");
    EXPECT_EQ(imageOf(*player->panels().previousButton()), "btn_unprevious");
    // The failed fetch of v2 is in the list as well. The step back then asks for v1 again, since
    // the entry counts from index 1.
    EXPECT_EQ(requestedIds(), (std::vector<std::string>{"v1", "v2", "v1"}));
}

TEST_F(PlayerTransportTest, TheSliderPausesSeeksAndPlaysOnlyWhenLetGoInside) {
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    auto& slider = *player->panels().videoProgressSlider();
    // Touching the thumb pauses the video and cancels the pending hide. Both come back only with a
    // release inside the slider.
    auto finger = touchThumb(slider);
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_EQ(hidePending(), 0u) << "the chrome stays while the finger is down";
    slideTo(finger, slider, 0.5f);
    EXPECT_DOUBLE_EQ(position(), 4.0);
    slideTo(finger, slider, 0.75f);
    EXPECT_DOUBLE_EQ(position(), 6.0);
    EXPECT_EQ(player->player()->rate(), 0.0f);
    finger.up();
    EXPECT_EQ(player->player()->rate(), 1.0f);
    EXPECT_EQ(hidePending(), 1u);
    // The whole drag, with its two moves, counts as one event.
    EXPECT_EQ(controls(), std::vector<std::string>{"AdjustProgressWithSlider"});

    // Let go outside: still paused, nothing pending.
    auto outside = touchThumb(slider);
    slideTo(outside, slider, 0.25f);
    // The finger leaves upwards by more than the slider's height and keeps its horizontal place,
    // so the value stays at 0.25 and the release falls outside the control.
    outside.moveBy({0, -slider.height() - 40});
    outside.up();
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_EQ(hidePending(), 0u);
    // After 7 s the position is still 2.0, that is 0.25 of 8 s: the seek was made but playback did
    // not resume.
    loop().advance(7.0);
    EXPECT_DOUBLE_EQ(position(), 2.0);

    // Paused with the button, then a drag let go inside: plays while the button says play.
    fingerOn(*player->panels().playButton());  // plays
    fingerOn(*player->panels().playButton());  // pauses
    ASSERT_EQ(imageOf(*player->panels().playButton()), "btn_play");
    // Touch and release without a move is enough to start playback. The slider changes the rate
    // without touching the button's image, so the two can differ afterwards.
    touchThumb(slider).up();
    EXPECT_EQ(player->player()->rate(), 1.0f);
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_play");
}

// A step is 5 s. Back from 0.5 s would give -4.5 s and stops at 0; forward from 0 gives 5.0 s;
// forward past the 8 s length closes the player instead of seeking.
TEST_F(PlayerTransportTest, StepsNearTheEndCloseAndStepsBackStopAtZero) {
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    loop().advance(0.5);
    player->rewindAction();
    EXPECT_EQ(player->panels().videoProgressSlider()->value(), 0.0f);
    EXPECT_EQ(position(), 0.0);
    EXPECT_EQ(player->player()->rate(), 0.0f) << "a step leaves the video paused";
    player->fastForwardAction();
    EXPECT_DOUBLE_EQ(position(), 5.0);
    EXPECT_EQ(closed, 0);
    player->panels().videoProgressSlider()->setValue(0.4f);  // 3.2 s: +5 s reaches the end
    player->fastForwardAction();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(player->isClosed());
}

TEST_F(PlayerTransportTest, APressHeldStepsEverySecondUntilItEndsOrIsCancelled) {
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    auto& slider = *player->panels().videoProgressSlider();
    auto finger = touchThumb(slider);
    slideTo(finger, slider, 0.9375f);  // 7.5 s: a seek to the end would end the video
    finger.up();                       // and plays
    Press press;
    press.moveTo(ui::GestureRecognizer::State::Began);
    // Began pauses the video and starts a repeating timer; the steps come from the timer's ticks,
    // not from this call.
    player->rewindAction1(press);
    EXPECT_EQ(player->player()->rate(), 0.0f);
    ASSERT_TRUE(player->gestures().timer);
    std::vector<double> positions;
    for (int i = 0; i < 3; ++i) {
        loop().advance(1.0);
        positions.push_back(position());
    }
    // One step per second from 7.5 s: 2.5, then 0.0, where the next tick stays. The values are
    // exact because the video is paused between ticks.
    EXPECT_EQ(positions, (std::vector<double>{2.5, 0.0, 0.0}));
    press.moveTo(ui::GestureRecognizer::State::Ended);
    // The same handler takes the end of the press: it drops the timer and resumes playback.
    player->rewindAction1(press);
    EXPECT_FALSE(player->gestures().timer);
    EXPECT_EQ(player->player()->rate(), 1.0f);

    // Cancelled ends like released; closing stops a running step.
    for (const auto end : {ui::GestureRecognizer::State::Cancelled, ui::GestureRecognizer::State::Failed}) {
        Press held;
        held.moveTo(ui::GestureRecognizer::State::Began);
        // No time passes between Began and the end state, so no step runs here; what is checked is
        // that the timer goes and playback resumes.
        player->fastForwardAction1(held);
        ASSERT_TRUE(player->gestures().timer);
        held.moveTo(end);
        player->fastForwardAction1(held);
        EXPECT_FALSE(player->gestures().timer);
        EXPECT_EQ(player->player()->rate(), 1.0f);
    }
    Press held;
    held.moveTo(ui::GestureRecognizer::State::Began);
    // This press is left in Began on purpose, so only closing the player can stop its timer.
    player->rewindAction1(held);
    tapBack();
    EXPECT_FALSE(player->gestures().timer);
    loop().advance(7.0);
    // Nothing may be left on the loop after closing, neither the step timer nor a pending hide, as
    // either would call into a closed player.
    EXPECT_EQ(loop().pendingCount(), 0u);
}

}  // namespace player_transport_test
}  // namespace playertest
