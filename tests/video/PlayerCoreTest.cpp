// The player's life: opening, the play-address reply, the clock, the end of entries, closing and
// release, the application's notifications, local files and AirPlay.

#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/SystemVolume.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "shell/ZRLabel.h"
#include "platform/ui/TextMeasure.h"
#include "tests/video/PlayerFixture.h"

namespace playertest {
namespace player_core_test {

// Runs the player from opening to release against a scripted service and a hand-driven clock.
// Opening an online entry sends a request for its play address, the reply brings the item, and
// playback then feeds the clock texts, the slider and the buffer bar. The end of an entry moves to
// the next or, at the last one, closes the player; a local list takes its files from storage and
// never asks the service. Closing reports at once, the dismissal follows, and the pending hide
// step keeps the closed player alive for some seconds more, which several tests depend on.
class PlayerCoreTest : public PlayerTest {
protected:
    // A finger on the lock button, once the presentation and the last toast have gone.
    void tapLock() {
        // The wait comes before every tap, so a second call also outlasts the toast that the first
        // one raised.
        loop().advance(ui::ViewController::kModalTransitionDuration + 2 * ZRBaseViewController::kToastDuration);
        fingerOn(*player->panels().lockScreenButton());
    }
};

TEST_F(PlayerCoreTest, OpeningTurnsLandscapeOnceAndAsksForTheFirstEntryWithoutOverlay) {
    // The ids count from v1 while the index counts from 0, so index 1 is v2.
    open(videos(3), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategoryPlayback);
    EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
    ASSERT_TRUE(player->airPlay()->netServiceBrowser);
    EXPECT_TRUE(player->airPlay()->netServiceBrowser->isSearching());
    EXPECT_EQ(player->airPlay()->netServiceBrowser->type(), "_airplay._tcp");
    EXPECT_EQ(player->airPlay()->netServiceBrowser->domain(), "local");
    EXPECT_FALSE(player->progressHUD()->isShowing());
    EXPECT_FALSE(player->isLockScreen()) << "opens unlocked whatever the factory was given";
    EXPECT_TRUE(player->shouldAutorotate());
    EXPECT_EQ(player->supportedInterfaceOrientations(), ui::kOrientationMaskLandscape);
    EXPECT_EQ(imageOf(*player->panels().lockScreenButton()), "sidebar_btn_lock");
    // The automatic hiding is armed by the opening itself, without any touch.
    EXPECT_EQ(hidePending(), 1u);
    EXPECT_EQ(player->player()->rate(), 1.0f);
    ASSERT_TRUE(itemShown());
    // One request only: the neighbours' addresses are not fetched ahead.
    EXPECT_EQ(requestedIds(), std::vector<std::string>{"v2"});
}

TEST_F(PlayerCoreTest, OpensInLandscapeRightAndTheLockHoldsTheOrientation) {
    auto& app = ui::Application::shared();
    open(videos(1), 0);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(player->view().frame().size(), (ui::Size{568, 320}));
    // An unlocked player follows the turn. This also leaves the interface away from its opening
    // orientation, so the lock is tested on a position that the user chose.
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
    tapLock();
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft) << "locked";
    tapLock();
    // The turn refused under the lock is reported once more, and the interface must now end up in
    // it.
    app.setDeviceOrientation(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeRight);
}

TEST_F(PlayerCoreTest, TheReplyShowsTheEntryAndTheClockTextsFollowPlayback) {
    open(videos(3), 1);
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频2");
    // A second observer would handle each tick twice, so there must be exactly one for each shown
    // item.
    EXPECT_EQ(player->player()->timeObserverCount(), 1u);
    EXPECT_FALSE(player->progressHUD()->isShowing());
    // The sample is 8 seconds long, so two seconds in the slider stands at 2 / 8 = 0.25. The label
    // after the slash shows the whole length, not the time left.
    loop().advance(2.0);
    EXPECT_EQ(player->panels().currentTimeLabel()->text(), "00:02");
    EXPECT_EQ(player->panels().remainingTimeLabel()->text(), "/00:08");
    EXPECT_FLOAT_EQ(player->panels().videoProgressSlider()->value(), 0.25f);
    EXPECT_EQ(player->panels().currentProgressLabel()->text(), "00:02/00:08");
    // The overlay's position stands out from its length, also after the ticks within a second.
    for (int half = 0; half < 2; ++half) {
        // Character 4 is the last digit of "00:02" and character 5 is the slash, so the two checks
        // sit on either side of the colour change.
        const auto& ranged = player->panels().currentProgressLabel()->attString();
        ASSERT_TRUE(ranged);
        EXPECT_EQ(ranged->attributesAt(4).color, ui::Color::rgb255(255, 255, 0));
        EXPECT_EQ(ranged->attributesAt(5).color, ui::Color::whiteColor());
        // The rounds look at 2.0 and 2.5 seconds, where the text is the same, and the last half
        // second brings the clock to 3.0. A tick that sets the same text again must not lose the
        // colours.
        loop().advance(0.5);
    }
    EXPECT_EQ(player->panels().currentProgressLabel()->text(), "00:03/00:08");
    EXPECT_GE(player->panels().currentProgressLabel()->width(),
              ui::TextMeasure::singleLineSize("00:02/00:08", ui::Font::systemFont(13)).width)
        << "the overlay's clock text is not cut";
    EXPECT_DOUBLE_EQ(player->videoLength(), 8.0);
    // The bar grows to the width of the track behind it as the item loads, so equal widths mean
    // that the whole file is loaded.
    EXPECT_DOUBLE_EQ(player->panels().progressBufferView()->width(), player->panels().progressBackView()->width())
        << "all of it read";
    EXPECT_EQ(player->panels().airPlayActiveView()->alpha(), 0.0);
}

TEST_F(PlayerCoreTest, PreviousAndNextImagesFollowTheListSizeAndPosition) {
    // Previous is dimmed at index 0 and next at the last index. A single entry is both at once, so
    // both are dimmed.
    const struct {
        int count;
        int index;
        const char* previous;
        const char* next;
    } cases[] = {
        {1, 0, "btn_unprevious", "btn_unnext"}, {2, 0, "btn_unprevious", "btn_next"},
        {2, 1, "btn_previous", "btn_unnext"},   {3, 1, "btn_previous", "btn_next"},
        {3, 2, "btn_previous", "btn_unnext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
        std::vector<std::string> ids;
        for (int i = 0; i < c.count; ++i) ids.push_back("x" + std::to_string(i));
        open(localVideos(ids), c.index, true);
        EXPECT_EQ(imageOf(*player->panels().previousButton()), c.previous);
        EXPECT_EQ(imageOf(*player->panels().nextButton()), c.next);
        EXPECT_EQ(player->panels().titleLabel()->text(), "本地x" + std::to_string(c.index));
        tapBack();
        // Outlasts the closed player's hide step before the next round opens another.
        loop().advance(7.0);
    }
}

TEST_F(PlayerCoreTest, AFailedReplyLeavesAnEmptyOpenPlayerThatBackStillCloses) {
    // The HTTP status is a success and the failure stands only in the body, so the player has to
    // read the error code. The body's message becomes the toast.
    service().setReply(kPlayPath, {200, "text/html", R"({"error_code":4,"error_message":"视频不存在"})", 0});
    open(videos(2), 0);
    waitForReplies();
    ASSERT_EQ(lastToast(), "视频不存在");
    EXPECT_FALSE(player->player()->currentItem());
    // A failed address closes nothing; leaving is up to the user.
    EXPECT_EQ(presenter->presentedViewController(), player.get());
    loop().advance(3.0);
    tapBack();
    // The close is reported with the tap itself, while the presenter lets go of the player only
    // after the dismissal has run.
    EXPECT_EQ(closed, 1);
    loop().advance(1.0);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(PlayerCoreTest, TheEndOfAMiddleEntryMovesOnAndTheEndOfTheLastCloses) {
    // The next entry's reply is held until the overlay has been seen, so it cannot hide it first.
    const std::string url = sampleURL();
    // Only the request for v3 is held back; v2 is answered at once. The address is captured by
    // value because the service keeps the script.
    service().setScript(kPlayPath, [url](const testsupport::RecordedRequest& request) {
        const bool held = request.body.find("\"v3\"") != std::string::npos;
        return testsupport::ServiceReply{200, "text/html", R"({"data":{"play_url":")" + url + R"("}})", 0, held};
    });
    // The tests that look at the advertisement sign in before they open the player.
    signIn(true);
    open(videos(3), 1);
    ASSERT_TRUE(itemShown());
    // The length of the sample, so the first entry reaches its end exactly here.
    loop().advance(8.0);
    EXPECT_TRUE(player->progressHUD()->isShowing());
    // The count proves that the next entry had been requested and was still waiting while the
    // overlay was seen.
    ASSERT_EQ(service().release(kPlayPath), 1u);
    EXPECT_EQ(player->currentIndex(), 2);
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(requestedIds(), (std::vector<std::string>{"v2", "v3"}));
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频3");
    EXPECT_EQ(imageOf(*player->panels().nextButton()), "btn_unnext");
    EXPECT_EQ(closed, 0);

    // Index 2 is the last of three, so this end closes the player and does not move on.
    loop().advance(8.0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(player->isClosed());
    EXPECT_FALSE(player->player()) << "the player object is dropped";
    EXPECT_FALSE(player->timeObserver());
    // An observer left behind would make the closed player react to the end of another player's
    // item.
    EXPECT_EQ(
        foundation::NotificationCenter::defaultCenter().observerCount(media::kPlayerItemDidPlayToEndTimeNotification),
        0u);
    // The player opened unlocked, so it is the closing that sets the lock.
    EXPECT_TRUE(player->isLockScreen());
    EXPECT_EQ(player->adSlot()->showGDTAdType, 1);
    auto ad = services::AdService::shared().lastInterstitial();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->state(), services::InterstitialAd::State::Loading);
    // The dismissal ends before the advertisement has loaded, so by then the presenter is the one
    // to receive it.
    loop().advance(1.0);
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "dismissed";
    ad->completeLoad();
    EXPECT_EQ(presenter->received, std::vector<std::shared_ptr<services::InterstitialAd>>{ad});
    // Delivering the advertisement must not report the close a second time.
    EXPECT_EQ(closed, 1);
}

TEST_F(PlayerCoreTest, AReleasedPlayerObservesNothingAndLeavesTheAdvertisement) {
    signIn(true);
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    auto ad = services::AdService::shared().lastInterstitial();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->hasDelegate());
    // Taken before the fixture gives up its own reference, so the test can watch the player go
    // without keeping it alive.
    std::weak_ptr<VePlayerViewController> weak = player;
    tapBack();
    player.reset();
    // Lets the dismissal finish, so the presenter no longer holds the player and the hide step is
    // its last owner.
    loop().advance(1.0);
    EXPECT_FALSE(weak.expired()) << "the pending hide step holds the closed player";
    // Seven seconds after closing in all, past the six seconds of the hide step.
    loop().advance(6.0);
    EXPECT_TRUE(weak.expired());
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Counts must be zero for every name the player listens to, since any entry left would point
    // to an object that no longer exists.
    for (const char* name : {media::kPlayerItemDidPlayToEndTimeNotification, media::kSystemVolumeDidChangeNotification,
                             AppWillEnterForegroundKey, AppDidEnterBackgroundKey}) {
        EXPECT_EQ(center.observerCount(name), 0u) << name;
    }
    // The advertisement outlives the player here, so it must not keep a link to it.
    EXPECT_FALSE(ad->hasDelegate());
}

TEST_F(PlayerCoreTest, TheBackgroundPausesAndTheForegroundDoesNotResume) {
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    loop().advance(1.0);
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Posting the notification directly stands in for the application going to the background.
    center.post(AppDidEnterBackgroundKey);
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_play");
    center.post(AppWillEnterForegroundKey);
    loop().advance(2.0);
    // The position is where the background stopped it, two seconds after the return.
    EXPECT_DOUBLE_EQ(position(), 1.0);
    const auto lines = logLines();
    // The log line shows that the return was noticed. Without it, a standing clock could simply
    // mean that nobody was listening.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AppWillEnterForeground"), lines.end());
}

TEST_F(PlayerCoreTest, ALocalListPlaysFilesAndAMissingFileNeverPlays) {
    // Only d1 is stored, so d2 is the missing file.
    storeSample("d1");
    open(localVideos({"d1", "d2"}), 0, true);
    EXPECT_EQ(player->panels().titleLabel()->text(), "本地d1");
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->player()->currentItem()->status(), media::PlayerItem::Status::ReadyToPlay);
    loop().advance(8.0);  // the end of the first file: the missing second one
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(player->panels().titleLabel()->text(), "本地d2");
    // A missing file still becomes the current item, with its title shown, but in the failed
    // state.
    EXPECT_EQ(player->player()->currentItem()->status(), media::PlayerItem::Status::Failed);
    EXPECT_FALSE(player->progressHUD()->isShowing());
    loop().advance(20.0);
    // A failed item plays no time and so reaches no end. Even as the last entry it leaves the
    // player open until the user goes back.
    EXPECT_EQ(closed, 0) << "a missing file never ends";
    EXPECT_EQ(service().requestsTo(kPlayPath).size(), 0u);
}

TEST_F(PlayerCoreTest, AirPlayCoversThePictureAndTheFoundServiceUncoversItsButton) {
    // Set before the opening, so the player finds AirPlay already in use at its first tick.
    media::AudioSession::sharedInstance().setCurrentRoute(
        media::AudioSessionRoute{{{media::kAudioSessionPortAirPlay, "客厅电视"}}});
    open(videos(1), 0);
    ASSERT_TRUE(itemShown());
    // A tenth of a second is enough for a tick, which is where the route is looked up.
    loop().advance(0.1);
    EXPECT_EQ(player->panels().airPlayActiveView()->alpha(), 1.0);
    EXPECT_EQ(player->airPlay()->deviceOutputType, media::kAudioSessionPortAirPlay);
    EXPECT_EQ(player->airPlay()->airPlayDeviceName, "客厅电视");
    // While AirPlay is active the ticks leave the bar at its starting width of 0. It grows again
    // once the route is gone, as checked below.
    EXPECT_EQ(player->panels().progressBufferView()->width(), 0.0) << "the buffered bar stays where it was";
    EXPECT_EQ(player->panels().currentTimeLabel()->text(), "00:00");

    media::AudioSession::sharedInstance().setCurrentRoute(std::nullopt);
    loop().advance(0.1);
    EXPECT_EQ(player->panels().airPlayActiveView()->alpha(), 0.0);
    EXPECT_GT(player->panels().progressBufferView()->width(), 0.0);

    // The cover depends on found services and not on the route, so it is still there although
    // AirPlay was just in use.
    EXPECT_FALSE(player->panels().noAirplayButton()->isHidden());
    ASSERT_TRUE(
        player->airPlay()->netServiceBrowser->reportService(media::NetService{"local.", "_airplay._tcp.", "客厅电视"}));
    EXPECT_TRUE(player->airPlay()->hasAirplayDevice);
    EXPECT_TRUE(player->panels().noAirplayButton()->isHidden());
    // A report without a service takes the finding back, and the cover returns.
    ASSERT_TRUE(player->airPlay()->netServiceBrowser->reportService(std::nullopt));
    EXPECT_FALSE(player->panels().noAirplayButton()->isHidden());
}

// --- Decisions ---

TEST_F(PlayerCoreTest, AClosedPlayerWaitingOutItsHideStepLeavesTheNextPlayerAlone) {
    signIn(true);
    open(videos(2), 0);
    ASSERT_TRUE(itemShown());
    // Holds the first player for the whole test, so it stays able to react if it were still
    // listening.
    auto first = player;
    auto firstAd = services::AdService::shared().lastInterstitial();
    tapBack();
    // Much shorter than the hide step, so the first player's step is still pending when the second
    // opens.
    loop().advance(0.5);
    ASSERT_EQ(closed, 1);

    open(videos(2), 0);  // another player, while the first still exists
    ASSERT_NE(player, first);
    ASSERT_TRUE(itemShown());
    // The end is announced through the shared notification center, where a closed player that
    // still observed would advance too.
    loop().advance(8.0);  // the second player's first entry ends
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(first->currentIndex(), 0) << "the closed player did not advance";
    // Each player asks once for v1, and the single v2 comes from the second one moving on.
    EXPECT_EQ(requestedIds(), (std::vector<std::string>{"v1", "v1", "v2"}));
    EXPECT_EQ(closed, 1);
    // Its advertisement still reaches the presenter.
    ASSERT_EQ(firstAd->state(), services::InterstitialAd::State::Loading);
    // The first player's advertisement finishes loading long after its close and while another
    // player is on screen, yet it is still handed over.
    firstAd->completeLoad();
    EXPECT_EQ(presenter->received.size(), 1u);
    first.reset();
}

TEST_F(PlayerCoreTest, ALateReplyForAnEarlierEntryIsNotPlayed) {
    const std::string sample = sampleURL();
    // The reply for v1 takes a second and the others none, so the replies arrive in the reverse
    // order of the requests. The id added to the address tells apart entries that share one sample
    // file.
    service().setScript(kPlayPath, [sample](const testsupport::RecordedRequest& r) {
        const std::string id = nlohmann::json::parse(r.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html", R"({"data":{"play_url":")" + sample + "?" + id + R"("}})",
                                         id == "v1" ? 1.0 : 0.0};
    });
    auto& manager = ZRBaseNetAPIManager::sharedManager();
    // The manager is shared, so only the change against this count is meaningful.
    const auto before = manager.requestsInFlight();
    open(videos(3), 0);
    fingerOn(*player->panels().nextButton());
    // Moving on does not cancel the first request. Both replies arrive, and the player itself has
    // to drop the one for an entry it has left.
    ASSERT_EQ(manager.requestsInFlight(), before + 2);
    advance(1.0);
    ASSERT_EQ(manager.requestsInFlight(), before);  // both replies handled
    ASSERT_TRUE(itemShown());
    // The v1 reply was handled last, so playing whatever comes last would show ?v1 here.
    EXPECT_EQ(player->player()->currentItem()->url(), sample + "?v2");
    EXPECT_EQ(player->panels().titleLabel()->text(), "视频2");
    EXPECT_EQ(player->currentIndex(), 1);
}

TEST_F(PlayerCoreTest, AnUnknownLengthShowsZeroAndNeitherSeeksNorSteps) {
    // No such file is stored, so the item never learns its length and videoLength stays 0.
    open(localVideos({"gone"}), 0, true);
    ASSERT_TRUE(itemShown());
    loop().advance(1.0);
    EXPECT_EQ(player->videoLength(), 0.0);
    EXPECT_EQ(player->panels().currentTimeLabel()->text(), "00:00");
    EXPECT_EQ(player->panels().remainingTimeLabel()->text(), "/00:00");
    EXPECT_EQ(player->panels().videoProgressSlider()->value(), 0.0f);
    EXPECT_EQ(player->panels().progressBufferView()->width(), 0.0);
    // A step would divide by the unknown length and close the player.
    auto& slider = *player->panels().videoProgressSlider();
    // Placed at 0.5 by hand, so that a step in either direction would show.
    slider.setValue(0.5f);
    player->movieProgressAdd(5.0);
    player->fastForwardAction();
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    // A drag on the slider seeks nothing.
    auto finger = touchThumb(slider);
    slideTo(finger, slider, 0.75f);
    finger.up();
    // The slider keeps what the finger chose while the position stays at 0, which shows that no
    // seek followed the lift.
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    EXPECT_FALSE(player->isClosed());
    EXPECT_EQ(position(), 0.0);
}

TEST_F(PlayerCoreTest, AnEmptyListOrAnIndexOutsideItLoadsNothingAndBackCloses) {
    const struct {
        const char* what;
        int count;
        // Both ends of the range are covered: 5 lies beyond a list of two, and -1 must not wrap
        // round to a valid entry.
        int index;
    } cases[] = {{"empty", 0, 0}, {"past the end", 2, 5}, {"negative", 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on through the rounds, so each one checks only its own increase.
        const int closedBefore = closed;
        open(videos(c.count), c.index);
        EXPECT_FALSE(player->player()->currentItem());
        fingerOn(*player->panels().previousButton());
        fingerOn(*player->panels().nextButton());
        // The next button answers with the end-of-list toast here too, instead of moving to an
        // index that does not exist.
        EXPECT_EQ(lastToast(), "没有下一条啦");
        tapBack();
        EXPECT_EQ(closed, closedBefore + 1);
        loop().advance(7.0);
    }
    // Counted over all the rounds together: no bad index led to a request.
    EXPECT_EQ(service().requestsTo(kPlayPath).size(), 0u);
}

TEST_F(PlayerCoreTest, ALocalIdThatCannotNameAFileFailsAsMissing) {
    // The file really exists, so an id that climbed out of its folder would load and be ready to
    // play. The failed state is therefore proof that the id was refused.
    storeSample("safe");
    // "../DownloadFolder/safe" would reach the stored file through the parent folder.
    for (const std::string id : {"../DownloadFolder/safe", "a/b", ""}) {
        SCOPED_TRACE(id);
        open(localVideos({id}), 0, true);
        ASSERT_TRUE(itemShown());
        EXPECT_EQ(player->player()->currentItem()->status(), media::PlayerItem::Status::Failed);
        EXPECT_EQ(player->player()->currentItem()->url(), "");
        tapBack();
        loop().advance(7.0);
    }
}

// An engine whose streams the test drives: it tells what each stream says.
class ScriptedEngine final : public media::PlaybackEngine {
public:
    // Keeps what the player asks of it and does nothing by itself. Seeks are ignored, so a resumed
    // position can reach a stream only through the seconds given to open.
    struct Stream final : media::PlaybackStream {
        void setPlaying(bool p) override { playing = p; }
        void seek(double) override {}
        // Time stands still unless the test moves it, whatever the playing flag says.
        std::optional<double> clock() const override { return at; }
        ui::VideoPicturePtr picture() const override { return nullptr; }
        FrameCounts frameCounts() const override { return {}; }
        bool playing = false;
        double at = 0;
    };
    // What one call of open was given. The stream pointer is borrowed: the caller of open owns the
    // stream, so the pointer is valid only as long as that owner keeps it.
    struct Opened {
        double from = 0;
        media::StreamEvents events;
        Stream* stream = nullptr;
    };
    std::unique_ptr<media::PlaybackStream> open(const std::string&, double seconds,
                                                media::StreamEvents events) override {
        auto stream = std::make_unique<Stream>();
        stream->at = seconds;
        // The pointer is noted before the stream is handed over, since afterwards the engine has
        // no other way to reach it.
        opened.push_back({seconds, std::move(events), stream.get()});
        return stream;
    }
    std::vector<Opened> opened;
};

TEST_F(PlayerCoreTest, AStreamThatLosesTheNetworkPausesItsEntryAndSaysTheConnectionFailed) {
    auto engine = std::make_shared<ScriptedEngine>();
    // Must come before the opening, so that the player's stream is made by this engine.
    media::PlaybackEngine::install(engine);
    struct Uninstall {
        // Runs on every way out, including a failed ASSERT that returns early. Otherwise later
        // tests would play through this engine.
        ~Uninstall() { media::PlaybackEngine::install(nullptr); }
    } uninstall;
    open(videos(2), 0);
    waitForReplies();
    ASSERT_EQ(engine->opened.size(), 1u);
    // The test speaks for the engine: first the stream is opened, then part of it is loaded, and
    // only after both is it expected to be playing.
    engine->opened[0].events.opened(10.0);
    engine->opened[0].events.loaded(6.0, false);
    ASSERT_TRUE(engine->opened[0].stream->playing);
    // The clock is moved to 4.0, so the loss happens at a position that differs from the start.
    engine->opened[0].stream->at = 4.0;
    loop().advance(1.0);

    engine->opened[0].events.lost("Connection reset by peer");
    // The toast carries the player's own wording and not the reason that the stream gave.
    EXPECT_EQ(lastToast(), "网络连接失败,请检查网络连接");
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_play");
    EXPECT_EQ(player->player()->rate(), 0.0f);
    // The stream itself is stopped too, not just the rate and the button that the user sees.
    EXPECT_FALSE(engine->opened[0].stream->playing);
    // The entry stays where its picture stopped: no next entry, no close, a clock that stands.
    loop().advance(3.0);
    EXPECT_EQ(player->currentIndex(), 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(requestedIds(), std::vector<std::string>{"v1"});
    EXPECT_DOUBLE_EQ(position(), 4.0);

    // Played again, the entry is read afresh from there.
    waitUntilTouchable();
    // The panels may have hidden by now, and a tap on a hidden play button would only bring them
    // back, so they are shown first.
    if (player->panels().hidden()) ui::tapAt(player->view(), kOverTheVideo);
    fingerOn(*player->panels().playButton());
    // Playing again opens a second stream and does not wake the lost one, so from here on the
    // checks use the new entry.
    ASSERT_EQ(engine->opened.size(), 2u);
    // The new stream starts at the 4.0 where the first stood still, so nothing is skipped or
    // played twice.
    EXPECT_DOUBLE_EQ(engine->opened[1].from, 4.0);
    EXPECT_TRUE(engine->opened[1].stream->playing);
    EXPECT_EQ(imageOf(*player->panels().playButton()), "btn_pause");
}

}  // namespace player_core_test
}  // namespace playertest
