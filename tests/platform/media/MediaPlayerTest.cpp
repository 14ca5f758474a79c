// The media stand-in: items probed from real media (file and HTTP), playback on the virtual
// clock, periodic observers and the end of an item.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerLayer.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/SystemVolume.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/TestEnv.h"
#include "tests/harness/WatchedFifo.h"

namespace media_player_test {

using foundation::RunLoop;
using media::Player;
using media::PlayerItem;
using media::Time;
namespace fs = std::filesystem;

// The fixture offers the same sample through two addresses, one that names the file and one that
// goes through the harness's HTTP service, so that a test can run one body over both. A probe ends
// on its own time, outside the virtual clock, so tests wait in probed() before they expect a clock
// step to move anything.
class MediaPlayerTest : public testsupport::VelloraTest {
protected:
    std::string fileURL(const fs::path& path) { return "file://" + path.string(); }
    std::string sampleFileURL() { return fileURL(testsupport::sampleVideoPath()); }
    // Setting the script is part of the call, so one test calls this for that effect alone and
    // drops the address. The reply is made anew from each request, which lets the route answer
    // byte ranges.
    std::string servedSampleURL() {
        service().setScript("/media/sample.mov", [](const testsupport::RecordedRequest& request) {
            return testsupport::mediaFileReply(testsupport::sampleVideoPath(), request);
        });
        return service().baseAddress() + "/media/sample.mov";
    }
    // True means only that the probe has ended, well or badly; callers check status() afterwards.
    // The limit of 15 seconds turns a stuck probe into a failed test instead of a hang.
    static bool probed(const std::shared_ptr<PlayerItem>& item) {
        return runUntil([&] { return item->isProbeFinished(); }, 15.0);
    }
};

TEST_F(MediaPlayerTest, TheSampleIsProbedFromAFileAndOverHttp) {
    for (const bool overHttp : {false, true}) {
        SCOPED_TRACE(overHttp ? "http" : "file");
        // The probe is outside work of the loop (a skipping clock keeps real time) until it ends.
        const std::size_t idle = RunLoop::main().outsideWorkCount();
        auto item = PlayerItem::playerItemWithURL(overHttp ? servedSampleURL() : sampleFileURL());
        // The loop has not run since the item was made, so these checks see the state before any
        // report: no status, no valid duration, nothing loaded, and one more piece of outside work
        // than before.
        EXPECT_EQ(item->status(), PlayerItem::Status::Unknown);
        EXPECT_FALSE(item->duration().isValid());
        EXPECT_TRUE(item->loadedTimeRanges().empty());
        EXPECT_EQ(RunLoop::main().outsideWorkCount(), idle + 1);
        ASSERT_TRUE(probed(item));
        // The count is waited for and not checked at once, because the finished report can be seen
        // before the loop has let go of the outside work.
        EXPECT_TRUE(runUntil([&] { return RunLoop::main().outsideWorkCount() == idle; }));
        EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
        EXPECT_DOUBLE_EQ(item->duration().seconds(), 8.0);
        ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
        EXPECT_EQ(item->loadedTimeRanges()[0].start.seconds(), 0.0);
        // The end of the loaded range gets a margin of 0.01 s, whereas the duration above must
        // match 8.0 to within a few units of the last binary place.
        EXPECT_NEAR(item->loadedTimeRanges()[0].duration.seconds(), 8.0, 0.01) << "every packet read";
    }
    // Only the second pass sets up the route and uses its address, so a recorded request shows
    // that this pass really read over HTTP.
    EXPECT_FALSE(service().requestsTo("/media/sample.mov").empty());
}

// Tests the harness's own route, on which the HTTP passes of the other tests rest.
TEST_F(MediaPlayerTest, MediaFilesAreServedWholeOrByByteRange) {
    servedSampleURL();
    std::ifstream in(testsupport::sampleVideoPath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string size = std::to_string(file.size());
    // Expected bodies and headers are worked out from the file, so the table holds for samples of
    // other sizes within limits. Both ends of a range count: 100-199 is 100 bytes. For a file of
    // 7000 bytes, "bytes=-10" would give 6990-6999/7000. The 416 for 99999 needs a sample of at
    // most 99999 bytes.
    const struct {
        const char* range;
        int status;
        std::string body;
        std::string contentRange;
    } cases[] = {
        {"", 200, file, ""},
        {"bytes=100-199", 206, file.substr(100, 100), "bytes 100-199/" + size},
        {"bytes=6000-", 206, file.substr(6000), "bytes 6000-" + std::to_string(file.size() - 1) + "/" + size},
        {"bytes=-10", 206, file.substr(file.size() - 10),
         "bytes " + std::to_string(file.size() - 10) + "-" + std::to_string(file.size() - 1) + "/" + size},
        {"bytes=99999-", 416, "", "bytes */" + size},
        {"bytes=abc", 416, "", ""},  // refused by the server before the route runs
    };
    httplib::Client client("127.0.0.1", service().port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        httplib::Headers headers;
        // An empty string in the table means that no Range header is sent at all, which is the
        // case for a plain 200 with the whole file.
        if (*c.range) headers.emplace("Range", c.range);
        auto res = client.Get("/media/sample.mov", headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        // A header that is absent reads as an empty string, so the empty entries in the table also
        // check that no Content-Range was sent.
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
    }
    // The open range from 6000 tells something only if the sample has bytes beyond that offset;
    // with exactly 6000 its expected body would be empty.
    ASSERT_GT(file.size(), 6000u);
}

// Each address fails for a reason of its own, yet the outcome must be the same: a failed status
// with an error in the item's domain, no times, no movement, no ticks and no end.
TEST_F(MediaPlayerTest, UnreadableItemsFailAndNeverPlay) {
    const fs::path text = home() / "notes.mov";
    std::ofstream(text) << "not a video";
    testsupport::WatchedFifo fifo(home() / "fifo.mov");  // opening it would wait for a writer
    ASSERT_TRUE(fifo.made());
    service().setReply("/media/missing.mov", {404, "text/html", "no such file", 0});
    // The last entry names the real sample, so only the missing scheme can make it fail. In the
    // relative address the word after the two slashes stands in the host's place, which leaves no
    // absolute path to open.
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"missing file", fileURL(home() / "Documents" / "DownloadFolder" / "gone.mov")},
        {"not media", fileURL(text)},
        {"a FIFO", fileURL(fifo.path())},
        {"404", service().baseAddress() + "/media/missing.mov"},
        {"other scheme", "ftp://127.0.0.1/sample.mov"},
        {"relative file address", "file://relative/sample.mov"},
        {"bare path", testsupport::sampleVideoPath().string()},
    };
    int ends = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification, [&](const foundation::Notification&) { ++ends; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto player = Player::create();
        int ticks = 0;
        // A time is a count over a scale, so {1, 10} is 0.1 s. If the item did play, the ten
        // seconds advanced below would bring dozens of ticks, so a count of zero is a strong
        // check.
        player->addPeriodicTimeObserverForInterval(Time{1, 10}, [&](Time) { ++ticks; });
        auto item = PlayerItem::playerItemWithURL(c.url);
        player->replaceCurrentItemWithPlayerItem(item);
        // Play is asked for before the probe has ended, so the failure arrives at a player that
        // already wants to move.
        player->play();
        ASSERT_TRUE(probed(item));
        EXPECT_EQ(item->status(), PlayerItem::Status::Failed);
        ASSERT_FALSE(item->loaded().ok());
        EXPECT_EQ(item->loaded().error().domain, PlayerItem::kErrorDomain);
        EXPECT_FALSE(item->duration().isValid());
        EXPECT_TRUE(item->loadedTimeRanges().empty());
        player->seekToTime(Time{3, 1});
        RunLoop::main().advance(10.0);
        EXPECT_EQ(player->currentTime().seconds(), 0.0) << "a failed item never moves";
        EXPECT_EQ(ticks, 0);
        // The failure does not touch the rate, which still tells what play() asked for. A rate of
        // 1 therefore doesn't prove that the position is moving.
        EXPECT_EQ(player->rate(), 1.0f);
    }
    EXPECT_EQ(ends, 0);
    // Opening a FIFO to read normally blocks until a writer opens it, which would hold up the
    // probe. The item has to fail without anyone having waited there.
    EXPECT_FALSE(fifo.readerWaited());
}

TEST_F(MediaPlayerTest, PositionMovesOnlyWithTheClockWhileTheRateIsNotZero) {
    // The probe's report comes only where probed() waits for it, however fast the probe is.
    RunLoop::main().holdPostsFromOtherThreads(true);
    auto player = Player::create();
    auto item = PlayerItem::playerItemWithURL(sampleFileURL());
    player->replaceCurrentItemWithPlayerItem(item);
    player->play();
    RunLoop::main().advance(1.0);  // not probed yet: nothing moves
    ASSERT_TRUE(probed(item));
    // The second that passed before the item was ready is not made up for: the position starts
    // from 0 once the probe's report is in, although play() came earlier.
    EXPECT_EQ(player->currentTime().seconds(), 0.0);
    RunLoop::main().advance(1.5);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.5);
    EXPECT_EQ(item->currentTime(), player->currentTime());
    player->pause();
    RunLoop::main().advance(2.0);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.5);
    // The player is paused during these three seeks, so each position read is the target itself
    // after clamping: 6 stays 6, 90 becomes 8 and -5 becomes 0.
    player->seekToTime(Time{6, 1});
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 6.0);
    player->seekToTime(Time{90, 1});
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 8.0) << "kept within the duration";
    player->seekToTime(Time{-5, 1});
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 0.0);
    player->play();
    RunLoop::main().advance(0.5);
    // Another item takes over; the first keeps its position and stops.
    auto second = PlayerItem::playerItemWithURL(sampleFileURL());
    player->replaceCurrentItemWithPlayerItem(second);
    EXPECT_EQ(player->currentTime().seconds(), 0.0);
    // The rate is still 1, but the new item isn't probed yet, so this second moves neither item:
    // the first stays at the 0.5 s it reached and the second at 0.
    RunLoop::main().advance(1.0);
    EXPECT_DOUBLE_EQ(item->currentTime().seconds(), 0.5);
    ASSERT_TRUE(probed(second));
    RunLoop::main().advance(1.0);
    // No further play() was needed. The rate belongs to the player and carries over to the new
    // item, which starts to move as soon as it is ready.
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.0);
    player->replaceCurrentItemWithPlayerItem(nullptr);
    EXPECT_EQ(player->currentTime(), Time::zero());
    // pause() was not called before the item was taken away, so the player itself must clear what
    // it had scheduled on the loop when it is left without an item.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST_F(MediaPlayerTest, ObserversHearEachIntervalStartsStopsJumpsAndOneEnd) {
    auto player = Player::create();
    auto item = PlayerItem::playerItemWithURL(sampleFileURL());
    ASSERT_TRUE(probed(item));
    std::vector<double> heard;
    // The interval {3, 30} is 0.1 s in another scale than the {1, 10} used elsewhere; the beat
    // must follow the value and not the way it is written.
    auto token = player->addPeriodicTimeObserverForInterval(Time{3, 30}, [&](Time t) { heard.push_back(t.seconds()); });
    // The senders are kept as bare addresses, to be compared with the item's and not followed.
    std::vector<const void*> ends;
    auto endToken = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [&](const foundation::Notification& n) { ends.push_back(n.object); });

    player->replaceCurrentItemWithPlayerItem(item);  // a jump of a ready item while paused
    EXPECT_TRUE(heard.empty()) << "reports come on the loop's next turn";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, std::vector<double>{0.0});
    heard.clear();
    player->play();                // start
    RunLoop::main().advance(1.0);  // ten intervals
    // Eleven reports are the one for the start at 0.0 and ten beats from 0.1 to 1.0, so index 5 is
    // the beat at 0.5.
    ASSERT_EQ(heard.size(), 11u);
    EXPECT_EQ(heard.front(), 0.0);
    EXPECT_NEAR(heard[5], 0.5, 1e-6);
    EXPECT_NEAR(heard.back(), 1.0, 1e-6);
    heard.clear();
    player->pause();  // stop
    // Time passing while paused adds no beats. It also lets the report of the stop go out before
    // the jump asks for its own, which gives the two reports counted below.
    RunLoop::main().advance(1.0);
    player->seekToTime(Time{7, 1});  // jump
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
    heard.clear();
    player->play();
    // From 7.0 the end at 8.0 comes after one second; the other four must bring no second end and
    // no movement.
    RunLoop::main().advance(5.0);
    EXPECT_EQ(ends, std::vector<const void*>{item.get()}) << "one end, sent by the item";
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 8.0);
    EXPECT_DOUBLE_EQ(heard.back(), 8.0) << "the stop at the end is heard";
    const auto afterEnd = heard.size();
    // The position is at 8.0 and the rate at 0. Playing from there gives no start report and sends
    // no further end, so a replay needs a seek back first.
    player->play();  // at the end nothing plays again
    RunLoop::main().advance(2.0);
    EXPECT_EQ(heard.size(), afterEnd);
    EXPECT_EQ(ends.size(), 1u);

    player->removeTimeObserver(token);
    EXPECT_EQ(player->timeObserverCount(), 0u);
    // The seek away from the end matters: without it play() would do nothing and the silence would
    // prove nothing about the removed observer.
    player->seekToTime(Time{1, 1});
    player->play();
    RunLoop::main().advance(0.5);
    EXPECT_EQ(heard.size(), afterEnd);
    player->pause();
}

// A play while playing leaves the reports on their beat; beats the loop missed while it was held
// up are not made up for in a burst.
TEST_F(MediaPlayerTest, ReportsKeepTheirBeatThroughAPlayWhilePlayingAndAHeldUpLoop) {
    auto player = Player::create();
    auto item = PlayerItem::playerItemWithURL(sampleFileURL());
    ASSERT_TRUE(probed(item));
    player->replaceCurrentItemWithPlayerItem(item);
    std::vector<double> heard;
    auto token = player->addPeriodicTimeObserverForInterval(Time{3, 30}, [&](Time t) { heard.push_back(t.seconds()); });
    player->play();
    RunLoop::main().advance(0.05);
    heard.clear();
    // This second play() falls halfway between the beats at 0 and 0.1. Were it to start the timer
    // afresh, the next report would come at 0.15 and the check at 0.1 would find none.
    player->play();
    RunLoop::main().advance(0.05);
    ASSERT_EQ(heard.size(), 1u) << "no report of its own, and the next on the beat";
    EXPECT_NEAR(heard[0], 0.1, 1e-6);

    heard.clear();
    // The clock goes from 0.1 to 1.1 in one step, so the beats from 0.2 to 1.1 are all due at
    // once. The single report carries the position at the time it is made, not that of the first
    // missed beat.
    ASSERT_TRUE(RunLoop::main().jumpAhead(1.0));  // ten beats pass unserved
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(heard.size(), 1u) << "one late report, not ten";
    EXPECT_NEAR(heard[0], 1.1, 1e-6);
    RunLoop::main().advance(0.1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1], 1.2, 1e-6) << "then on the beat";
    player->removeTimeObserver(token);
    player->pause();
}

// An observer may remove itself or let the player go from within its call; a player let go
// between ticks hears nothing more. Each case plays a second and checks who still hears.
TEST_F(MediaPlayerTest, AnObserverOrItsPlayerGoneMidPlayEndsItsTicks) {
    enum class Gone { ObserverInItsCall, PlayerInTheCall, PlayerBetweenTicks };
    for (const Gone gone : {Gone::ObserverInItsCall, Gone::PlayerInTheCall, Gone::PlayerBetweenTicks}) {
        SCOPED_TRACE(static_cast<int>(gone));
        auto player = Player::create();
        auto item = PlayerItem::playerItemWithURL(sampleFileURL());
        ASSERT_TRUE(probed(item));
        player->replaceCurrentItemWithPlayerItem(item);
        int first = 0, second = 0;
        // Declared before the observer is added because the block captures it by reference.
        // Reports come on a later turn of the loop, so the token has its value by the time the
        // block reads it.
        Player::ObserverToken token = 0;
        // The first observer's state lives in its block, which must outlive the call that ends it.
        auto counter = std::make_shared<int>(0);
        // The block counts its calls from 0, so a counter of 2 marks the third call, the tick at
        // 0.2 s after those at 0 and 0.1.
        token = player->addPeriodicTimeObserverForInterval(Time{1, 10}, [&, counter](Time) {
            ++first;
            if (*counter == 2 && gone == Gone::ObserverInItsCall) player->removeTimeObserver(token);
            if (*counter == 2 && gone == Gone::PlayerInTheCall) player.reset();
            ++*counter;  // after the removal, still in the call
        });
        player->addPeriodicTimeObserverForInterval(Time{1, 10}, [&](Time) { ++second; });
        // From here only the block keeps the counter alive. If the removal destroyed the block
        // while it was still running, the increment at its end would touch freed memory.
        counter.reset();
        player->play();
        // Stops between the ticks at 0.2 and 0.3, so letting the player go here falls within no
        // call.
        RunLoop::main().advance(0.25);
        if (gone == Gone::PlayerBetweenTicks) player.reset();
        RunLoop::main().advance(1.0);
        EXPECT_EQ(first, 3) << "the start and the ticks at 0.1 and 0.2 s";
        // When only the first observer goes, the second hears the start and the twelve beats up to
        // 1.2 s, which makes 13. When the player goes inside the first observer's third call, the
        // second isn't reached on that tick and stays at 2. When it goes at 0.25 s, the second has
        // heard three.
        EXPECT_EQ(second, gone == Gone::ObserverInItsCall ? 13 : gone == Gone::PlayerInTheCall ? 2 : 3);
        if (player) player->pause();
    }
}

// A seek to the end of the media, or past it, ends the item as playing to it does: once, on the
// loop's next turn, paused or playing; a seek away before that turn ends nothing.
TEST_F(MediaPlayerTest, ASeekToTheEndEndsTheItem) {
    auto player = Player::create();
    auto item = PlayerItem::playerItemWithURL(sampleFileURL());
    ASSERT_TRUE(probed(item));
    player->replaceCurrentItemWithPlayerItem(item);
    int ends = 0;
    // The last argument limits the observer to notifications sent by this item.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification, [&](const foundation::Notification&) { ++ends; }, item.get());
    const struct {
        const char* what;
        bool playing;
        std::vector<double> seeks;
        int ends;
    } cases[] = {
        {"paused, to the end", false, {8.0}, 1},     {"playing, past the end", true, {90.0}, 1},
        {"twice in one turn", false, {8.0, 8.0}, 1}, {"to the end and back", true, {8.0, 3.0}, 0},
        {"near the end", false, {7.9}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ends = 0;
        // One player and item serve all cases, and a case that ended leaves them at 8.0. Going
        // back to 0 gives each case the same start.
        player->seekToTime(Time{0, 1});
        if (c.playing) player->play();
        for (const double s : c.seeks) player->seekToTime(Time::withSeconds(s, 1000));
        EXPECT_EQ(ends, 0) << "not within the seek";
        // This runs what is due without moving the clock by the seconds left in the item, so an
        // end counted here comes from the seeks and not from playing on.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(ends, c.ends);
        // The other cases skip these checks: after going to the end and back the player is still
        // playing, with its rate at 1, until the pause below.
        if (c.ends) {
            EXPECT_EQ(player->rate(), 0.0f);
            EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 8.0);
        }
        player->pause();
    }
}

// The position never passes what is loaded: a file cut short holds at the end of its last whole
// frame and never ends; a video that arrives slowly holds and moves on as it comes, and ends once,
// at the end of the media.
TEST_F(MediaPlayerTest, TheClockHoldsAtTheEndOfWhatIsLoaded) {
    std::ifstream in(testsupport::sampleVideoPath(), std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path cut = home() / "cut.mov";
    // The first 4000 bytes must still hold what the probe needs to open the file and learn its
    // stated length; otherwise the item would fail instead of being ready with too little data.
    std::ofstream(cut, std::ios::binary) << sample.substr(0, 4000);
    service().setScript("/media/slow.mov", [&](const testsupport::RecordedRequest&) {
        // The whole sample is sent at 3000 bytes a second whatever range is asked for. A sample of
        // over 6000 bytes thus takes more than two seconds to arrive, long enough for the clock to
        // catch up with it.
        testsupport::FakeReply reply{200, "video/quicktime", sample, 0};
        reply.bytesPerSecond = 3000;
        return reply;
    });
    int ends = 0;
    int endsBeforeLoaded = 0;  // heard while the item had not loaded to its end
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification, [&](const foundation::Notification& n) {
            ++ends;
            // Asked at the moment of the notification, since later the item would be loaded in
            // full and an early end could no longer be told apart.
            if (!static_cast<const PlayerItem*>(n.object)->isLoadedToEnd()) ++endsBeforeLoaded;
        });
    // The length of the first range serves as the end of what is loaded, which is right as long as
    // that range starts at 0. With nothing loaded the end is 0.
    auto loadedEnd = [](const std::shared_ptr<PlayerItem>& item) {
        return item->loadedTimeRanges().empty() ? 0.0 : item->loadedTimeRanges()[0].duration.seconds();
    };

    auto player = Player::create();
    auto item = PlayerItem::playerItemWithURL(fileURL(cut));
    player->replaceCurrentItemWithPlayerItem(item);
    player->play();
    ASSERT_TRUE(probed(item));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_DOUBLE_EQ(item->duration().seconds(), 8.0) << "the stated length";
    const double loaded = loadedEnd(item);
    EXPECT_GT(loaded, 1.0);
    EXPECT_LT(loaded, 7.0);
    EXPECT_FALSE(item->isLoadedToEnd());
    RunLoop::main().advance(10.0);
    EXPECT_NEAR(player->currentTime().seconds(), loaded, 1e-6) << "held at the end of what is loaded";
    // A hold is not a stop: the rate stays at 1 so that the position can move on if more data
    // comes.
    EXPECT_EQ(player->rate(), 1.0f);
    EXPECT_EQ(ends, 0);

    auto slow = PlayerItem::playerItemWithURL(service().baseAddress() + "/media/slow.mov");
    // The rate is still 1 from the cut item, so the slow one plays without another play().
    player->replaceCurrentItemWithPlayerItem(slow);
    std::vector<double> heard;
    player->addPeriodicTimeObserverForInterval(Time{1, 10}, [&](Time t) { heard.push_back(t.seconds()); });
    bool held = false;
    // Each turn gives the reports 5 ms and then moves the clock by 100 ms, so playing outruns the
    // download. The 1500 turns allow about 7.5 s for the probe before the loop gives up.
    for (int turn = 0; turn < 1500 && !slow->isProbeFinished(); ++turn) {
        runUntil([] { return false; }, 0.005);  // the probe's reports
        RunLoop::main().advance(0.1);
        const double position = player->currentTime().seconds();
        ASSERT_LE(position, loadedEnd(slow) + 1e-6);
        // A hold puts the position exactly on the loaded end, hence the plain comparison. Zero is
        // left out because nothing may have arrived yet, and 8.0 because that is the true end.
        held = held || (position > 0 && position == loadedEnd(slow) && position < 8.0);
    }
    ASSERT_TRUE(slow->isProbeFinished());
    EXPECT_TRUE(held) << "the clock ran ahead of the data and waited for it";
    // A clock that reached the end while the last report was on its way ends with that report.
    EXPECT_EQ(endsBeforeLoaded, 0);
    RunLoop::main().advance(10.0);
    EXPECT_TRUE(slow->isLoadedToEnd());
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 8.0);
    EXPECT_EQ(player->rate(), 0.0f);
    ASSERT_FALSE(heard.empty());
    // Equal neighbours count as sorted, so reports repeated at one position during a hold are
    // accepted.
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end())) << "the clock never steps back";
}

// The player layer's picture: the frame at the player's position, decoded when a picture is
// taken and not as the player plays.
TEST_F(MediaPlayerTest, APictureOfThePlayerLayerShowsTheFrameAtThePosition) {
    // The picture to compare with is decoded straight from the file, in the HTTP pass too. Zero
    // tolerance on both sides asks for the frame at that very time, not a nearby one. A failure
    // gives null, which the caller checks for.
    auto frameAt = [](double seconds) {
        auto generator =
            media::ImageGenerator::assetImageGeneratorWithURL("file://" + testsupport::sampleVideoPath().string());
        generator->requestedTimeToleranceBefore = Time::zero();
        generator->requestedTimeToleranceAfter = Time::zero();
        auto frame = generator->copyCGImageAtTime(Time::withSeconds(seconds, 600), nullptr);
        return frame.ok() ? frame.value() : nullptr;
    };
    for (const bool overHttp : {false, true}) {
        SCOPED_TRACE(overHttp ? "http" : "file");
        auto player = Player::create();
        auto item = PlayerItem::playerItemWithURL(overHttp ? servedSampleURL() : sampleFileURL());
        player->replaceCurrentItemWithPlayerItem(item);
        ASSERT_TRUE(probed(item));
        auto layer = media::PlayerLayer::playerLayerWithPlayer(player);
        // At scale 1.0 this frame gives a picture of 160 by 90 pixels, which lets the loops below
        // compare it with the decoded frame pixel by pixel.
        layer->setFrame({0, 0, 160, 90});
        ui::ViewRenderer renderer;
        for (const double at : {1.1, 6.0}) {
            // The loop gets no turn between the seek and the render, so the render itself has to
            // fetch the frame for the new position.
            player->seekToTime(Time::withSeconds(at, 600));
            const ui::Bitmap picture = renderer.render(*layer, 1.0);
            const auto expected = frameAt(at);
            ASSERT_TRUE(expected);
            ASSERT_EQ(picture.width(), 160);
            int worst = 0;
            for (int y = 0; y < 90; ++y) {
                for (int x = 0; x < 160; ++x) {
                    const ui::Rgba a = picture.pixel(x, y), b = expected->bitmap()->pixel(x, y);
                    // Keeps the largest difference found in a single colour channel over the whole
                    // picture; alpha is not compared.
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                }
            }
            EXPECT_LE(worst, 2) << "the frame at " << at << " s";
        }
        // The frames are compared by handle. Playing goes from 6.0 to 7.0, short of the end, and
        // must leave the handle as it was; the next render must replace it.
        const ui::ImagePtr shown = layer->shownFrame();
        player->play();
        RunLoop::main().advance(1.0);
        player->pause();
        EXPECT_EQ(layer->shownFrame(), shown) << "no decoding as it plays";
        renderer.render(*layer, 1.0);
        EXPECT_NE(layer->shownFrame(), shown);
    }
}

TEST_F(MediaPlayerTest, EachVolumeChangeIsPostedWithItsValue) {
    std::vector<double> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kSystemVolumeDidChangeNotification, [&](const foundation::Notification& n) {
            ASSERT_TRUE(n.userInfo);
            posted.push_back((*n.userInfo)[media::kSystemVolumeParameterKey].get<double>());
        });
    auto& volume = media::SystemVolume::shared();
    EXPECT_EQ(volume.volume(), media::SystemVolume::kStartVolume);
    // Traced: 0.25 is posted, the repeat is not, 1.5 becomes 1.0, -1.0 becomes 0.0, and the last
    // 0.0 changes nothing. All three posted values are exact in binary, so they compare equal
    // after the step from float to double.
    for (const float v : {0.25f, 0.25f, 1.5f, -1.0f, 0.0f}) volume.setVolume(v);
    EXPECT_EQ(posted, (std::vector<double>{0.25, 1.0, 0.0})) << "kept within 0 to 1; no change, no notice";
    EXPECT_EQ(volume.volume(), 0.0f);
}

TEST_F(MediaPlayerTest, AReleasedItemStopsItsProbe) {
    std::weak_ptr<PlayerItem> weak;
    {
        auto item = PlayerItem::playerItemWithURL(servedSampleURL());
        weak = item;
    }
    // The item must be gone at once, even with its probe barely begun, so the probe may not hold
    // an owning reference to it.
    EXPECT_TRUE(weak.expired());
    // The worker moves on to the next item.
    auto next = PlayerItem::playerItemWithURL(sampleFileURL());
    ASSERT_TRUE(probed(next));
    EXPECT_EQ(next->status(), PlayerItem::Status::ReadyToPlay);
}

// The path the probe and the frame grabber open for a file address.
TEST(MediaAddressTest, FileAddressesGiveAbsoluteDecodedPaths) {
    // The escapes in the third address are the three UTF-8 bytes of one character. In the fourth,
    // "%2g" lacks a second hex digit and "%4" is cut short, so both stay as text. An empty host
    // and "localhost" are accepted, another host is not.
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///Documents/a.mov", "/Documents/a.mov"},
        {"file://localhost/Documents/a.mov", "/Documents/a.mov"},
        {"file:///Down%20load/%E5%8C%96.mov", "/Down load/化.mov"},
        {"file:///a%2g%4", "/a%2g%4"},  // not an escape: kept as it stands
        {"file://relative/a.mov", std::nullopt},
        {"file://", std::nullopt},
        {"/Documents/a.mov", std::nullopt},
        {"http://127.0.0.1/a.mov", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(media::fileUrlPath(c.url), c.path);
        const auto target = media::mediaTarget(c.url);
        if (c.path) {
            ASSERT_TRUE(target.has_value());
            // The target carries the decoded path, so "%20" must already be a blank here.
            EXPECT_EQ(target->location, "file:" + *c.path);
            EXPECT_FALSE(target->network);
        }
    }
}

}  // namespace media_player_test
