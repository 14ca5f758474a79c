// One finger over the video: taps show and hide the panels, swipes up and down change the volume,
// swipes sideways seek in steps of 5 s with the centre overlay.
#include <sstream>

#include "app/AppConsole.h"
#include "platform/media/SystemVolume.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "shell/ZRLabel.h"
#include "tests/video/PlayerFixture.h"

namespace playertest {
namespace player_gesture_test {

// Drives one finger over the playing video and checks what each touch leaves behind: panels,
// volume, playback rate, position, overlay and recorded analytics events. A test stores the 8 s
// sample as a download, opens the player on it and waits for the item's probe, since a seek needs
// the length. It then moves the virtual clock to a known position, so the expected slider values
// are exact fractions of 8 s. Expected volumes likewise start from a volume set before the player
// opens. Cases that share one test body close the player by its back arrow before the next one
// opens.
constexpr ui::Point kVideo{300, 150};

// Opening goes through the real download path, so no play address is requested; the helpers read
// state back from the panels and from the shared analytics and volume services.
class PlayerGestureTest : public PlayerTest {
protected:
    // The stored 8 s sample, playing from `seconds`.
    void openSample(double seconds = 1.0) {
        // The file must be in the download folder before the player opens, because the entry is
        // found there by its id.
        storeSample("d1");
        open(localVideos({"d1"}), 0, true);
        // The probe runs on another thread in real time, so it has to end before the virtual clock
        // moves; otherwise the playing position after the advance would not be known.
        ASSERT_TRUE(itemShown());
        loop().advance(seconds);
    }
    // Shown panels stand at an alpha of exactly 0.8, not 1, so a panel still partly faded counts
    // as not shown.
    bool panelsShown() const { return player->panels().titleView()->alpha() == 0.8; }
    // The event list is shared and keeps growing, so the caller notes its size before the touch
    // and gets just the later events, as "name:GestureType". at() throws when an event lacks that
    // attribute.
    std::vector<std::string> gestureEvents(std::size_t from) const {
        std::vector<std::string> out;
        const auto events = services::PrimaryAnalytics::shared().events();
        for (std::size_t i = from; i < events.size(); ++i)
            out.push_back(events[i].name + ":" + events[i].attributes.at("GestureType"));
        return out;
    }
    float volume() const { return media::SystemVolume::shared().volume(); }
    std::string overlayImage() const {
        const auto& image = player->panels().progressDirectionImage()->image();
        return image ? image->name() : "";
    }
};

// The first move fixes the kind of the gesture until the lift: vertical, a 45 degree move
// included, means volume, and sideways means seeking; later moves across that direction do
// nothing. A move counts as one step whatever its length: 0.05 of volume or 5 s. From 1 s, one
// step right gives 6 s, or 6 / 8 = 0.75 on the slider, while one step left stops at 0. Twelve
// steps up from 0.5 would make 1.1 and stop at 1.0.
TEST_F(PlayerGestureTest, TouchSequencesOverTheVideo) {
    const std::string V = "AdjustWithGesture:Volume", P = "AdjustWithGesture:Progress";
    const struct {
        const char* what;
        std::vector<ui::Point> moves;  // the finger's travel at each move event
        bool cancelled;
        bool toggles;
        float volume;
        std::vector<std::string> events;
        float slider;  // the progress slider while the finger is down (started at 1 s of 8)
        const char* overlay;
    } cases[] = {
        {"tap", {}, false, true, 0.5f, {}, 0.125f, ""},
        {"moved once", {{0, -4}}, false, false, 0.55f, {V}, 0.125f, ""},
        {"a still move counts as up", {{0, 0}}, false, false, 0.55f, {V}, 0.125f, ""},
        {"three up", {{0, -10}, {1, -10}, {0, -3}}, false, false, 0.65f, {V, V, V}, 0.125f, ""},
        {"up to the top", std::vector<ui::Point>(12, {0, -10}), false, false, 1.0f, std::vector<std::string>(12, V),
         0.125f, ""},
        {"two down", {{0, 10}, {0, 10}}, false, false, 0.4f, {V, V}, 0.125f, ""},
        {"vertical then sideways", {{0, -10}, {10, 0}, {-10, 1}}, false, false, 0.55f, {V}, 0.125f, ""},
        {"first move at 45 degrees", {{10, -10}, {20, 0}}, false, false, 0.55f, {V}, 0.125f, ""},
        {"one right", {{10, 0}}, false, false, 0.5f, {P}, 0.75f, "ico_fast-forward"},
        {"sideways then vertical", {{10, 2}, {0, -10}, {1, 10}}, false, false, 0.5f, {P}, 0.75f, "ico_fast-forward"},
        {"left at the start", {{-10, 0}}, false, false, 0.5f, {P}, 0.0f, "ico_rewind"},
        {"right then left", {{10, 0}, {-10, 3}}, false, false, 0.5f, {P, P}, 0.125f, "ico_rewind"},
        {"cancelled swipe", {{10, 0}}, true, false, 0.5f, {P}, 0.75f, "ico_fast-forward"},
        {"cancelled tap", {}, true, false, 0.5f, {}, 0.125f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The volume is shared by the cases, so without the reset a case would start from the
        // level its predecessor left instead of 0.5.
        media::SystemVolume::reset();
        openSample();
        const auto before = services::PrimaryAnalytics::shared().events().size();
        // An expected overlay image marks a case as seeking; the pause, the position and the
        // button's image are judged by it.
        const bool seeks = !std::string(c.overlay).empty();

        auto finger = ui::Finger::down(player->view(), kVideo);
        for (const auto& move : c.moves) finger.moveBy(move);
        // These checks run while the finger is still down, before the lift resumes playing and the
        // position starts to move again.
        EXPECT_EQ(player->player()->rate(), seeks ? 0.0f : 1.0f) << "paused only while seeking";
        EXPECT_FLOAT_EQ(player->panels().videoProgressSlider()->value(), c.slider);
        if (seeks) {
            EXPECT_DOUBLE_EQ(position(), c.slider * 8.0);
            EXPECT_EQ(player->panels().showProgressView()->alpha(), 1.0);
            EXPECT_EQ(overlayImage(), c.overlay);
        }
        // The button is given the play image on purpose. After the lift a seeking touch must have
        // put btn_pause there as it resumed playing, while a tap or a volume swipe must have left
        // btn_play alone.
        player->panels().playButton()->setImage(ui::Image::named("btn_play"), ui::ControlState::Normal);
        if (c.cancelled)
            finger.cancel();
        else
            finger.up();

        // The panels were showing before the touch, so a completed tap hides them; swipes and
        // cancelled touches leave them up.
        EXPECT_EQ(panelsShown(), !c.toggles);
        EXPECT_FLOAT_EQ(volume(), c.volume);
        EXPECT_FLOAT_EQ(player->panels().volumeSlider()->value(), c.volume);
        EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_volume");
        EXPECT_EQ(gestureEvents(before), c.events);
        EXPECT_EQ(player->player()->rate(), 1.0f) << "playing after the touch";
        EXPECT_EQ(imageOf(*player->panels().playButton()), seeks ? "btn_pause" : "btn_play");
        EXPECT_EQ(hidePending(), 1u) << "a touch over the video neither cancels nor arms beyond a tap";
        if (seeks) {
            // The overlay goes exactly 1 s after the last seeking move: still opaque at 0.95 s,
            // gone at 1.0 s.
            loop().advance(0.95);
            EXPECT_EQ(player->panels().showProgressView()->alpha(), 1.0);
            loop().advance(0.05);
        }
        EXPECT_EQ(player->panels().showProgressView()->alpha(), 0.0);

        // The touch is over: the next one starts afresh, and a tap toggles.
        const bool shown = panelsShown();
        ui::tapAt(player->view(), kVideo);
        EXPECT_NE(panelsShown(), shown);
        tapBack();
        // Seven seconds outlast both the closing and the panels' hide delay, so nothing pending
        // reaches into the next case.
        loop().advance(7.0);
    }
}

// A sideways swipe that reaches the end ends the entry as playing to it does: the next entry
// plays, and after the last the player closes.
TEST_F(PlayerGestureTest, ASwipeToTheEndMovesToTheNextEntryOrClosesAfterTheLast) {
    storeSample("d1");
    storeSample("d2");
    open(localVideos({"d1", "d2"}), 0, true);
    ASSERT_TRUE(itemShown());
    loop().advance(1.0);
    auto finger = ui::Finger::down(player->view(), kVideo);
    // From 1 s, two steps of 5 s already pass the 8 s length. The third move must not skip a
    // further entry, which would close the player after d2.
    for (int move = 0; move < 3; ++move) finger.moveBy({12, 1});
    finger.up();
    loop().advance(0.1);
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(player->panels().titleLabel()->text(), "本地d2");
    // The second entry has an item of its own, whose probe must end before its rate and length can
    // be relied on.
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->player()->rate(), 1.0f);
    EXPECT_EQ(closed, 0);

    loop().advance(1.0);
    auto last = ui::Finger::down(player->view(), kVideo);
    for (int move = 0; move < 2; ++move) last.moveBy({12, 1});  // two steps of 5 s pass the end
    last.up();
    loop().advance(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(player->isClosed());
}

// The moves come at 0 s and 0.8 s. At 1.6 s a timer still running from the first move would have
// hidden the overlay; restarted by the second, it ends at 1.8 s.
TEST_F(PlayerGestureTest, EachSeekingMoveRestartsTheOverlaysSecondAndAVolumeMoveHidesItAtOnce) {
    openSample(1.0);
    auto finger = ui::Finger::down(player->view(), kVideo);
    finger.moveBy({10, 0});
    loop().advance(0.8);
    finger.moveBy({-10, 0});
    loop().advance(0.8);
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 1.0) << "1.0 s after the last move, not the first";
    loop().advance(0.2);
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 0.0);
    finger.up();

    auto second = ui::Finger::down(player->view(), kVideo);
    second.moveBy({10, 0});
    second.up();
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 1.0);
    // This finger comes down while the overlay of the previous swipe is still up, and the clock
    // stands still in between, so only the volume move can have hidden it.
    auto third = ui::Finger::down(player->view(), kVideo);
    third.moveBy({0, -10});
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 0.0) << "a volume move hides the overlay";
    third.up();
}

TEST_F(PlayerGestureTest, VolumeSwipesSetTheMuteIconAndSidewaysSwipesSeekNothingWhileTheLengthIsUnknown) {
    // Set before opening, so that the two downward steps that follow reach the bottom of the
    // range.
    media::SystemVolume::shared().setVolume(0.05f);
    openSample();
    auto finger = ui::Finger::down(player->view(), kVideo);
    finger.moveBy({0, 10});  // 0.05 in single precision less 0.05 leaves a trace above 0
    finger.moveBy({0, 10});
    finger.up();
    // Exact equality is meant: the second step must stop at 0, and the mute icon goes with that
    // value.
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_mute");
    tapBack();
    loop().advance(7.0);

    // No file was stored for this id, so the probe ends without a length. Were an unknown length
    // taken as 0, a 5 s step would count as reaching the end and close the player.
    open(localVideos({"gone"}), 0, true);
    ASSERT_TRUE(itemShown());
    auto sideways = ui::Finger::down(player->view(), kVideo);
    sideways.moveBy({10, 0});
    EXPECT_EQ(player->panels().videoProgressSlider()->value(), 0.0f);
    EXPECT_EQ(position(), 0.0);
    sideways.up();
    EXPECT_FALSE(player->isClosed());
}

// Faded-out panels are not kept up to date, so each touch that shows or reads them brings them to
// the position first: a tap shows the clock and the slider where playing has gone, and a swipe
// seeks from there.
TEST_F(PlayerGestureTest, HiddenPanelsComeBackAtThePositionForATapOrASwipe) {
    for (const bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swipe" : "tap");
        openSample(0.0);
        loop().advance(VePlayerViewController::kHideDelay + 1.0);  // hidden for the last second
        ASSERT_FALSE(panelsShown());
        // The hide delay is 6 s, so playing has gone on to 7 s, one second past the last moment
        // the panels were up.
        ASSERT_DOUBLE_EQ(position(), 7.0);
        if (swipe) {
            auto finger = ui::Finger::down(player->view(), kVideo);
            finger.moveBy({-10, 0});
            // 7 - 5 = 2 s, and 2 / 8 = 0.25 on the slider. A step taken from a slider left at the
            // 6 s of the fade-out would land near 1 s instead.
            EXPECT_DOUBLE_EQ(position(), 2.0) << "5 s back from where it played to";
            EXPECT_FLOAT_EQ(player->panels().videoProgressSlider()->value(), 0.25f);
            // Position and slider are set within the move itself; the overlay's text is read after
            // the loop has run the work that is due.
            loop().runUntilIdle();
            EXPECT_EQ(player->panels().currentProgressLabel()->text(), "00:02/00:08") << "the overlay's clock";
            finger.up();
        } else {
            ui::tapAt(player->view(), kVideo);
            ASSERT_TRUE(panelsShown());
            EXPECT_EQ(player->panels().currentTimeLabel()->text(), "00:07");
            EXPECT_FLOAT_EQ(player->panels().videoProgressSlider()->value(), 7.0f / 8.0f);
        }
        tapBack();
        loop().advance(7.0);
    }
}

// The console's finger: a tap on the video brings the hidden panels back, a sideways swipe seeks,
// and the back button's handle closes the player.
TEST_F(PlayerGestureTest, TheConsolesFingerReachesTheVideoAndThePanels) {
    std::ostringstream out;
    AppConsole console(out, [] {});
    openSample(0.0);
    loop().advance(VePlayerViewController::kHideDelay + 0.5);
    ASSERT_FALSE(panelsShown());
    // Clears the stream first, so a search finds handles of the present screen and not of an
    // earlier listing.
    const auto listing = [&] {
        out.str("");
        EXPECT_TRUE(console.execute("screen"));
        return out.str();
    };
    EXPECT_EQ(listing().find("[nav_btn_back]"), std::string::npos) << "hidden panels cannot be touched";
    EXPECT_FALSE(console.execute("back"));

    // The console's points are not relative to the player's view, so the point is converted out of
    // it.
    const ui::Point video = player->view().convertPointTo(kVideo, nullptr);
    const auto at = [](ui::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    ASSERT_TRUE(console.execute("tap " + at(video)));
    EXPECT_TRUE(panelsShown());

    const double before = position();
    ASSERT_TRUE(console.execute("swipe " + at(video) + " " + at({video.x - 30, video.y}) + " 0.05"));
    EXPECT_TRUE(console.isWaiting()) << "the next command waits for the lift";
    loop().advance(0.05);
    EXPECT_FALSE(console.isWaiting());
    ASSERT_TRUE(player->player());
    // A single step would give before - 5 at the lowest, so the strict comparison also needs the
    // swipe to arrive as more than one move.
    EXPECT_LT(position(), before - 5) << "a leftward swipe seeks back";

    const std::string text = listing();
    const auto back = text.find(" Button [nav_btn_back] (");
    ASSERT_NE(back, std::string::npos) << text;
    // The handle runs from the last '#' before the match up to the space that starts it: "#12
    // Button [nav_btn_back] (" would yield "#12".
    const auto hash = text.rfind('#', back);
    ASSERT_TRUE(console.execute("tap " + text.substr(hash, back - hash)));
    loop().advance(1.0);
    EXPECT_TRUE(player->isClosed());
    EXPECT_EQ(closed, 1);
}

}  // namespace player_gesture_test
}  // namespace playertest
