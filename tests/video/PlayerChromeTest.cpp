// The chrome: where the panels lie, their automatic hiding and showing, the lock, the volume
// panel and the AirPlay cover.
#include <algorithm>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/media/SystemVolume.h"
#include "platform/media/VolumeView.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ZRLabel.h"
#include "tests/video/PlayerFixture.h"

namespace playertest {
namespace player_chrome_test {

// Opens a player on missing local files, touches it with simulated fingers and moves the test
// loop's clock by hand, then reads frames, alphas, images and toasts back from its panels. Nearly
// every test starts with openOffline, which leaves the presentation finished and the hide step
// already counting. The timing tests act once and then call expectHiddenAfter, which measures from
// the clock's present position, so nothing may advance the loop in between. Tests that open
// several players in turn close each one and wait seven seconds, long enough for its six-second
// hide step to run out before the next opens.
class PlayerChromeTest : public PlayerTest {
public:
    using PlayerTest::centreOf;
    // A missing local file: the player opens at once, without the network; fingers reach it once
    // its presentation has ended.
    void openOffline(int count = 1, int index = 0) {
        // The ids count from zero: openOffline(3, 1) makes gone0, gone1 and gone2 and opens gone1,
        // which has a neighbour on both sides.
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back("gone" + std::to_string(i));
        open(localVideos(ids), index, true);
        loop().runUntilIdle();
        // The hide step has been counting since the opening, so this wait has already used part of
        // its six seconds.
        loop().advance(ui::ViewController::kModalTransitionDuration);
    }
    // The five panels that fade together. The progress overlay is left out because it keeps its
    // own alpha.
    std::vector<double> panelAlphas() const {
        std::vector<double> out;
        for (const auto& panel :
             {player->panels().titleView(), player->panels().controlView(), player->panels().progressView(),
              player->panels().airplayView(), player->panels().volumeSliderView()})
            out.push_back(panel->alpha());
        return out;
    }
    // All five alphas must match, so a mixed state counts as neither shown nor hidden. An alpha
    // holds its target as soon as a fade begins, which lets tests ask right after a tap.
    bool panelsShown() const { return panelAlphas() == std::vector<double>(5, 0.8); }
    bool panelsHidden() const { return panelAlphas() == std::vector<double>(5, 0.0); }
    // A tap at a point of the player's screen.
    void tapAt(ui::Point point) { ui::tapAt(player->view(), point); }
    // A finger down on the centre of `view`, moved by `by` (the player's screen), then lifted.
    void dragAlong(const ui::View& view, ui::Point by) {
        // The finger lands on the centre of the view, wherever the slider's thumb is, and the
        // movement is in screen axes even for the upright volume slider.
        auto finger = ui::Finger::down(player->view(), centreOf(view));
        finger.moveBy(by);
        finger.up();
    }
    // Shown for just under `seconds` more, then hidden.
    void expectHiddenAfter(double seconds) {
        // For 6.0 seconds the panels must still be shown at 5.95 and be hidden at 6.0, so a step
        // that comes too early fails as well as one that comes too late.
        loop().advance(seconds - 0.05);
        EXPECT_TRUE(panelsShown());
        loop().advance(0.05);
        EXPECT_TRUE(panelsHidden());
    }
    // Null when the AirPlay panel holds no volume view, so callers assert before using it. The
    // pointer is borrowed from the view tree and must not outlive the player.
    static ui::View* routeView(VePlayerViewController& p) {
        auto found = p.panels().airplayView()->descendantsOfType<media::VolumeView>();
        return found.empty() ? nullptr : found.front().get();
    }
};

// --- Layout ---

TEST_F(PlayerChromeTest, PanelsLieWhereTheyBelongOnEachLandscapeScreen) {
    // The screen is given upright, while the frames are those of the player lying on its side.
    // Each frame is relative to its parent view, so the track's is measured inside the progress
    // panel.
    struct Frames {
        foundation::Size screen;
        ui::Rect title, progress, control, airplay, volume, overlay, track;
    };
    // The time labels read "00:00" and "/00:00" (font 9) at the right end of the progress panel.
    const Frames cases[] = {
        {{320, 568},
         {0, 0, 568, 50},
         {0, 291, 568, 29},
         {180.5, 227, 207, 44},
         {0, 90, 44, 140},
         {524, 90, 44, 140},
         {230, 120, 108, 80},
         {20, 14, 459, 1}},
        {{375, 667},
         {0, 0, 667, 50},
         {0, 346, 667, 29},
         {230, 282, 207, 44},
         {0, 117.5, 44, 140},
         {623, 117.5, 44, 140},
         {279.5, 147.5, 108, 80},
         {20, 14, 558, 1}},
    };
    // On the 568 by 320 player the progress panel starts at 320 - 29 = 291, the control panel is
    // centred at (568 - 207) / 2 = 180.5, the side panels at (320 - 140) / 2 = 90, and the overlay
    // at (230, 120).
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.height) + " wide");
        foundation::Screen::setBounds(c.screen);
        // The window takes its frame from the screen bounds, so these must be set first, and both
        // must be in place before the player opens.
        window()->setFrame(ui::Application::shared().screenBounds());
        openOffline();
        EXPECT_EQ(player->view().frame().size(), (ui::Size{c.screen.height, c.screen.width}));
        EXPECT_EQ(player->panels().titleView()->frame(), c.title);
        EXPECT_EQ(player->panels().progressView()->frame(), c.progress);
        EXPECT_EQ(player->panels().controlView()->frame(), c.control);
        EXPECT_EQ(player->panels().airplayView()->frame(), c.airplay);
        EXPECT_EQ(player->panels().volumeSliderView()->frame(), c.volume);
        EXPECT_EQ(player->panels().showProgressView()->frame(), c.overlay);
        EXPECT_EQ(player->panels().progressBackView()->frame(), c.track);
        EXPECT_EQ(player->panels().progressBufferView()->frame(), (ui::Rect{20, 14, 0, 1}));
        // The slider shares the track's origin and width but is 16 high instead of 1, which gives
        // the finger more to hit.
        EXPECT_EQ(player->panels().videoProgressSlider()->frame(), (ui::Rect{20, 14, c.track.width, 16}));
        // With the 459 wide track the labels start at 499 and 522 and end at 548, which leaves the
        // same 20 points at the right edge as at the left.
        EXPECT_EQ(player->panels().currentTimeLabel()->frame(), (ui::Rect{c.track.maxX() + 20, 9, 23, 11}));
        EXPECT_EQ(player->panels().remainingTimeLabel()->frame(), (ui::Rect{c.track.maxX() + 43, 9, 26, 11}));
        EXPECT_EQ(player->panels().previousButton()->frame(), (ui::Rect{0, 0, 69, 44}));
        EXPECT_EQ(player->panels().playButton()->frame(), (ui::Rect{69, 0, 69, 44}));
        EXPECT_EQ(player->panels().nextButton()->frame(), (ui::Rect{138, 0, 69, 44}));
        // The 140 high side panel is split into halves of 70: the lock below, the AirPlay cover
        // and the route view sharing the place above.
        EXPECT_EQ(player->panels().lockScreenButton()->frame(), (ui::Rect{0, 70, 44, 70}));
        EXPECT_EQ(player->panels().noAirplayButton()->frame(), (ui::Rect{0, 0, 44, 70}));
        ASSERT_TRUE(routeView(*player));
        EXPECT_EQ(routeView(*player)->frame(), (ui::Rect{0, 0, 44, 70}));
        // The size is that of the slider lying flat. It is turned by a quarter, so its long side
        // runs up the panel, above the icon.
        EXPECT_EQ(player->panels().volumeSlider()->frame(), (ui::Rect{-15, 49, 94, 16}));
        EXPECT_EQ(player->panels().volumeImage()->frame(), (ui::Rect{12, 111, 20, 20}));
        EXPECT_EQ(player->panels().progressDirectionImage()->frame(), (ui::Rect{0, 0, 108, 70}));
        EXPECT_EQ(player->panels().currentProgressLabel()->frame(), (ui::Rect{0, 60, 108, 15}));
        // 60 points are kept free on both sides although only the left has the arrow. Otherwise
        // the text would be centred in the label but not in the panel.
        EXPECT_EQ(player->panels().titleLabel()->frame().x, 60) << "clear of the back arrow";
        EXPECT_EQ(player->panels().titleLabel()->frame().width, c.title.width - 120) << "and centred";
        tapBack();
        // The closed player lives until its hide step has run, and the wait outlasts that step, so
        // the next round starts without it.
        loop().advance(7.0);
    }
}

// A title longer than the panel is cut with "…" where the back arrow begins, not drawn over it.
TEST_F(PlayerChromeTest, ALongTitleIsCutBeforeTheBackArrow) {
    const std::string title = "九年级化学第十单元酸和碱课题一常见的酸和碱第三讲浓硫酸的稀释方法";
    auto list = localVideos({"gone0"});
    list[0].videoTitle = title;
    open(list, 0, true);
    loop().advance(ui::ViewController::kModalTransitionDuration);
    const auto& label = *player->panels().titleLabel();
    // The label keeps the whole title. The cut is made only when it is drawn, so the test has to
    // look at the renderer's output.
    ASSERT_EQ(label.text(), title);
    ui::ViewRenderer renderer;
    renderer.renderKeyWindow();
    const auto& texts = renderer.stats().drawnTexts;
    // Other labels are drawn in the same pass, so the title's entry is found by its view and not
    // by its text.
    const auto drawn = std::find_if(texts.begin(), texts.end(),
                                    [&](const ui::ViewRenderer::DrawnText& t) { return t.view == &label; });
    ASSERT_NE(drawn, texts.end());
    EXPECT_NE(drawn->text.find("…"), std::string::npos) << drawn->text;
    EXPECT_LE(drawn->drawnWidth, label.width());
    EXPECT_GE(label.frame().x, 60) << "right of the back arrow";
}

TEST_F(PlayerChromeTest, ControlsAndSlidersAreBuiltAsTheChromeLooks) {
    openOffline();
    EXPECT_EQ(player->panels().titleView()->backgroundColor(), ui::Color::rgb255(33, 34, 36));
    // The overlay is built with the panels but starts invisible.
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 0.0);
    EXPECT_EQ(player->panels().showProgressView()->backgroundColor(), ui::Color::white(0.5));
    EXPECT_FALSE(player->panels().titleLabel()->isUserInteractionEnabled());
    // The player counts as playing from the start, even with a missing file, so the button offers
    // a pause.
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_pause");
    EXPECT_EQ(imageOf(*player->panels().noAirplayButton()), "sidebar_noairplay");
    for (VeSlider* slider : {player->panels().videoProgressSlider().get(), player->panels().volumeSlider().get()}) {
        ASSERT_TRUE(slider->thumbImageForState(ui::ControlState::Highlighted));
        EXPECT_EQ(slider->thumbImageForState(ui::ControlState::Highlighted)->name(), "btn_slider");
        // Bounds with an origin other than zero show that the track keeps origin and width and
        // only its height shrinks to 1.
        EXPECT_EQ(slider->trackRectForBounds({3, 4, 94, 16}), (ui::Rect{3, 4, 94, 1}));
        EXPECT_EQ(slider->minimumTrackTintColor(), ui::Color::rgb255(247, 203, 13));
    }
    // The unplayed part is clear because the back and buffer bars lie on the same line at (20, 14)
    // and would be covered. The volume slider has no such bars and gets a grey track.
    EXPECT_EQ(player->panels().videoProgressSlider()->maximumTrackTintColor(), ui::Color::clear());
    EXPECT_EQ(player->panels().volumeSlider()->maximumTrackTintColor(), ui::Color::rgb255(102, 102, 102));
    EXPECT_DOUBLE_EQ(player->panels().volumeSlider()->transformRotation(), -M_PI / 2);
    const auto route = dynamic_cast<media::VolumeView*>(routeView(*player));
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->showsVolumeSlider());
    EXPECT_TRUE(route->showsRouteButton());
}

// --- Automatic hiding ---

TEST_F(PlayerChromeTest, UntouchedPanelsFadeOutSixSecondsAfterOpeningAndTheOverlayStays) {
    std::vector<double> fades;
    // The observer is set before the opening, so any other animation during the opening or the
    // wait would also land in the list and break the comparison below.
    ui::View::setAnimationObserver([&](double duration, double) { fades.push_back(duration); });
    openOffline();
    // Raised by hand, since at its usual alpha of 0 nobody could tell whether the fade had touched
    // it.
    player->panels().showProgressView()->setAlpha(1.0);
    // The six seconds run from the opening, and openOffline has already spent the transition's
    // share of them.
    expectHiddenAfter(6.0 - ui::ViewController::kModalTransitionDuration);
    // The observer is shared by all views and refers to the local list, so it must be removed
    // before the list goes away.
    ui::View::setAnimationObserver({});
    EXPECT_EQ(fades, std::vector<double>{0.5});
    EXPECT_EQ(player->panels().showProgressView()->alpha(), 1.0) << "the overlay is not a panel";
    // Hidden panels take no touches: a tap on the play button reaches the video and shows them.
    tapAt(centreOf(*player->panels().playButton()));
    // Had the button taken the tap, playback would have paused and the image would be btn_play.
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_pause");
    EXPECT_TRUE(panelsShown());
}

TEST_F(PlayerChromeTest, EachControlActionKeepsThePanelsForSixSecondsMore) {
    // Each action receives the test and the player as arguments because every round opens a new
    // player.
    const struct {
        const char* what;
        std::function<void(PlayerChromeTest&, VePlayerViewController&)> act;
    } controls[] = {
        {"play", [](PlayerChromeTest& t, VePlayerViewController& p) { t.tapAt(t.centreOf(*p.panels().playButton())); }},
        {"previous",
         [](PlayerChromeTest& t, VePlayerViewController& p) { t.tapAt(t.centreOf(*p.panels().previousButton())); }},
        {"next", [](PlayerChromeTest& t, VePlayerViewController& p) { t.tapAt(t.centreOf(*p.panels().nextButton())); }},
        {"next at the end",
         [](PlayerChromeTest& t, VePlayerViewController& p) {
             // The list has three entries and opens at index 1, so the first tap reaches index 2
             // and the second finds no next entry. That refused tap must renew the time too.
             t.tapAt(t.centreOf(*p.panels().nextButton()));  // to the last entry
             t.tapAt(t.centreOf(*p.panels().nextButton()));
         }},
        {"lock",
         [](PlayerChromeTest& t, VePlayerViewController& p) { t.tapAt(t.centreOf(*p.panels().lockScreenButton())); }},
        {"progress slider", [](PlayerChromeTest& t,
                               VePlayerViewController& p) { t.tapAt(t.centreOf(*p.panels().videoProgressSlider())); }},
        {"volume slider",
         [](PlayerChromeTest& t, VePlayerViewController& p) {
             t.dragAlong(*p.panels().volumeSlider(), {0, 20});
         }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        openOffline(3, 1);
        // Long enough that the opening's own hide step would fall due about two seconds after the
        // action. If it were not cancelled, the panels would vanish well before the 5.95 second
        // check.
        loop().advance(4.0);
        c.act(*this, *player);
        loop().runUntilIdle();
        // Exactly one step: the action replaces the pending one and does not add a second.
        EXPECT_EQ(hidePending(), 1u);
        expectHiddenAfter(6.0);
        tapBack();
        loop().advance(7.0);
    }
}

TEST_F(PlayerChromeTest, AFingerHeldOnTheProgressSliderKeepsThePanelsUntilItLifts) {
    openOffline();
    loop().advance(1.0);
    auto finger = ui::Finger::down(player->view(), centreOf(*player->panels().videoProgressSlider()));
    // Touching the slider cancels the hide step outright, and a new one starts only on lifting. A
    // merely postponed step could fire during a long hold.
    EXPECT_EQ(hidePending(), 0u);
    loop().advance(20.0);
    EXPECT_TRUE(panelsShown());
    finger.up();
    expectHiddenAfter(6.0);
}

TEST_F(PlayerChromeTest, ATapShowsHiddenPanelsForSixSecondsAndHidesShownOnesAtOnce) {
    openOffline();
    // Clear of the panels on a 568 by 320 screen: the title ends at y 50, the control panel begins
    // at 227, and the side panels leave x from 44 to 524 free.
    const ui::Point video{300, 150};
    tapAt(video);
    EXPECT_TRUE(panelsHidden()) << "shown panels hide at once";
    tapAt(video);
    EXPECT_TRUE(panelsShown());
    expectHiddenAfter(6.0);

    // During a fade the tap goes by where the fade is heading.
    loop().advance(2.0);
    tapAt(video);  // fading in
    loop().advance(0.2);
    // The fade in has not finished, but its target is shown, so this tap hides.
    tapAt(video);
    EXPECT_TRUE(panelsHidden());
    tapAt(video);  // fading out
    loop().advance(0.2);
    // The taps alternate strictly: the one before turned the fade out into showing, so this one
    // hides again and the next one shows.
    tapAt(video);
    EXPECT_TRUE(panelsHidden()) << "fading out, so shown and at once hidden again";
    tapAt(video);
    EXPECT_TRUE(panelsShown());
}

TEST_F(PlayerChromeTest, CoversAndPanelButtonsNeverShowOrHideThePanelsButTheVolumePanelDoes) {
    openOffline(3, 1);
    // Inside their panels the points are: the time labels at (520, 9), the panel's lower edge at
    // (520, 22), the upper half of the AirPlay panel at (22, 35), and the middle of the play
    // button at (103.5, 22).
    const struct {
        const char* what;
        ui::Point point;
    } touches[] = {
        {"title cover", {300, 25}},           {"upper progress cover, over the time", {520, 300}},
        {"lower progress cover", {520, 313}}, {"AirPlay cover", {22, 125}},
        {"play button", {284, 249}},
    };
    for (const auto& t : touches) {
        SCOPED_TRACE(t.what);
        tapAt(t.point);
        loop().runUntilIdle();
        EXPECT_TRUE(panelsShown());
        // The title cover must not pass its tap on to the back button either.
        EXPECT_FALSE(player->isClosed());
    }
    // The volume panel has no cover: below its slider a tap counts as one on the video.
    tapAt({546, 215});
    EXPECT_TRUE(panelsHidden());
}

// --- Lock ---

TEST_F(PlayerChromeTest, TheLockTogglesWithToastsAndImagesAndHoldsTheOrientation) {
    auto& app = ui::Application::shared();
    openOffline();
    // The turn to LandscapeLeft below tests the lock only if the interface starts out the other
    // way.
    ASSERT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeRight);
    loop().advance(2.0);
    tapAt(centreOf(*player->panels().lockScreenButton()));
    EXPECT_TRUE(player->isLockScreen());
    EXPECT_FALSE(player->shouldAutorotate());
    EXPECT_EQ(lastToast(), "已锁定");
    // The image names what the next tap will do, so a locked player shows the unlock picture.
    EXPECT_EQ(imageOf(*player->panels().lockScreenButton()), "sidebar_btn_unlock");
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeRight) << "locked";

    loop().advance(3.0);
    // Five seconds after the presentation the panels are still up only because the first tap
    // renewed their time. Hidden ones would let this tap through to the video.
    tapAt(centreOf(*player->panels().lockScreenButton()));
    EXPECT_FALSE(player->isLockScreen());
    EXPECT_EQ(lastToast(), "已解锁");
    EXPECT_EQ(imageOf(*player->panels().lockScreenButton()), "sidebar_btn_lock");
    // The device has been LandscapeLeft since the locked part, so it is turned away and back to
    // give the unlocked player a fresh turn to follow.
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeRight);
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
    expectHiddenAfter(6.0);

    for (const auto* service : std::initializer_list<const services::AnalyticsService*>{
             &services::PrimaryAnalytics::shared(), &services::SecondaryAnalytics::shared()}) {
        const auto events = service->events();
        // Locking and unlocking each report once to both services, with the same name and
        // attributes, so the events do not tell the two apart.
        ASSERT_EQ(events.size(), 2u);
        for (const auto& e : events) {
            EXPECT_EQ(e.name, "PlayerControl");
            EXPECT_EQ(e.attributes, (services::AnalyticsAttributes{{"Control", "LockScreen"}}));
        }
    }
}

// --- Volume panel ---

TEST_F(PlayerChromeTest, TheVolumeSliderSetsTheSystemVolumeAndTheIcon) {
    openOffline();
    EXPECT_FLOAT_EQ(player->panels().volumeSlider()->value(), media::SystemVolume::kStartVolume);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_volume");
    // The slider stands upright: a finger drawn down to its bottom silences.
    auto finger = ui::Finger::down(player->view(), centreOf(*player->panels().volumeSlider()));
    // Partway down the volume falls but the icon stays, since it changes only at exact silence.
    finger.moveBy({0, 30});
    EXPECT_LT(media::SystemVolume::shared().volume(), 0.5f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_volume");
    // The two moves add up to 90 points below the centre, more than half of the 94 point slider,
    // so the value stops at 0.
    finger.moveBy({0, 60});
    finger.up();
    EXPECT_EQ(media::SystemVolume::shared().volume(), 0.0f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_mute");
    // A nudge up from silence sounds again; back down to the bottom is silence.
    for (const auto& [by, icon] : {std::pair{ui::Point{0, -2}, "ico_volume"}, {ui::Point{0, 10}, "ico_mute"}}) {
        // The slider follows the finger's movement, not its place: from silence, 2 points up give
        // a small value although the finger is at the centre, and 10 points down pass the bottom
        // again.
        dragAlong(*player->panels().volumeSlider(), by);
        EXPECT_EQ(media::SystemVolume::shared().volume(), player->panels().volumeSlider()->value());
        EXPECT_EQ(player->panels().volumeImage()->image()->name(), icon);
    }
    const auto events = services::PrimaryAnalytics::shared().events();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) {
        EXPECT_EQ(e.name, "AdjustVolumeWithSlider");
        EXPECT_TRUE(e.attributes.empty());
    }

    // The system's own change moves the slider; the icon keeps what the slider last chose.
    media::SystemVolume::shared().setVolume(0.7f);
    EXPECT_FLOAT_EQ(player->panels().volumeSlider()->value(), 0.7f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_mute");
    // This drag ends above silence and sets the icon back to ico_volume. Only then can the
    // system's change to 0 show that the icon ignores it.
    dragAlong(*player->panels().volumeSlider(), {0, 20});
    EXPECT_GT(media::SystemVolume::shared().volume(), 0.0f);
    EXPECT_LT(media::SystemVolume::shared().volume(), 0.7f);
    media::SystemVolume::shared().setVolume(0.0f);
    EXPECT_EQ(player->panels().volumeSlider()->value(), 0.0f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_volume");
}

TEST_F(PlayerChromeTest, APlayerOpenedAtSilenceShowsTheSliderAtTheBottomAndTheMuteIcon) {
    // Set before the opening, because the icon is chosen from the volume at that moment and later
    // system changes leave it alone.
    media::SystemVolume::shared().setVolume(0.0f);
    openOffline();
    EXPECT_EQ(player->panels().volumeSlider()->value(), 0.0f);
    EXPECT_EQ(player->panels().volumeImage()->image()->name(), "ico_mute");
}

// --- AirPlay cover ---

TEST_F(PlayerChromeTest, TheAirPlayCoverStaysUntilAServiceIsFoundAndThenForGood) {
    openOffline();
    EXPECT_FALSE(player->panels().noAirplayButton()->isHidden());
    tapAt(centreOf(*player->panels().noAirplayButton()));
    EXPECT_TRUE(panelsShown()) << "the cover takes the tap and does nothing";
    // The cover must go at the first report already, and the second must not bring it back.
    // Asserting the result makes sure that a report was really delivered.
    ASSERT_TRUE(player->airPlay()->netServiceBrowser->reportService(
        media::NetService{"local.", "_airplay._tcp.", "客厅电视"}, true));
    EXPECT_TRUE(player->panels().noAirplayButton()->isHidden());
    ASSERT_TRUE(
        player->airPlay()->netServiceBrowser->reportService(media::NetService{"local.", "_airplay._tcp.", "书房"}));
    EXPECT_TRUE(player->panels().noAirplayButton()->isHidden());
    // The route view is reached now.
    auto* hit = player->view().hitTest(centreOf(*player->panels().noAirplayButton()));
    EXPECT_EQ(hit, routeView(*player));
}

}  // namespace player_chrome_test
}  // namespace playertest
