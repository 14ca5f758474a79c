// Real-time playback of a video the suite makes with ffmpeg: each frame carries its number in
// bits along its top rows and the sound is a 440 Hz tone. The sound goes to SDL's disk driver,
// whose file the tests read back; order and timing are judged from the presented frames' own
// times and the clock they were presented at, not from the wall clock.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/ResumingInput.h"
#include "platform/media/SystemVolume.h"
#include "platform/media/playback/RealTimePlayback.h"
#include "platform/ui/VideoView.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/TestEnv.h"

namespace playback_test {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 25;
constexpr double kSeconds = 6;
constexpr int kSoundRate = 48000;
// lavfi's sine source plays at an eighth of full scale.
constexpr double kToneAmplitude = 0.125;
// Waits on playback: ten times and more what they take.
constexpr double kDeadline = 60;

fs::path gFolder;

struct Shown {
    int number = -1;  // read from the picture
    double seconds = 0;
    double clock = 0;
    std::uintmax_t written = 0;  // samples the device had been given when the loop heard of it
};

// The number the picture carries: 16 bits, 10 pixels each, along its top 16 rows (white for a set
// bit on grey).
int numberIn(const ui::VideoPicture& picture) {
    const ui::VideoPicture::Planes planes = picture.planes();
    if (planes.width < 160 || planes.height < 16) return -1;
    int number = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (planes.data[0][8 * planes.pitch[0] + bit * 10 + 5] > 192) number |= 1 << bit;
    return number;
}

class PlaybackTest : public testsupport::VelloraTest {
public:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/vellora-playback-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        gFolder = pattern;
        makeCounter(gFolder / "counter.mp4", {});
    }

    // Where the picture and the tone start in the media, and how long each lasts.
    struct Tracks {
        double pictureFrom = 0, pictureSeconds = kSeconds;
        double soundFrom = 0, soundSeconds = kSeconds;
    };
    // The counter picture and the tone, in the container the name's extension says.
    static void makeCounter(const fs::path& file, const Tracks& t, const std::string& options = "") {
        const auto offset = [](double from) {
            return from > 0 ? " -itsoffset " + std::to_string(from) : std::string();
        };
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error" + offset(t.pictureFrom) +
            " -f lavfi -i \"color=c=gray:s=160x120:r=" + std::to_string(kFramesPerSecond) +
            ":d=" + std::to_string(t.pictureSeconds) +
            ",format=gray,geq=lum='if(lt(Y\\,16)\\,255*mod(floor(N/pow(2\\,floor(X/"
            "10)))\\,2)\\,128)',format=yuv420p\"" +
            offset(t.soundFrom) + " -f lavfi -i \"sine=frequency=440:sample_rate=" + std::to_string(kSoundRate) +
            ":duration=" + std::to_string(t.soundSeconds) +
            "\" -fps_mode passthrough -c:v libx264 -preset ultrafast -crf 8 -g 25 -c:a aac -b:a 128k" +
            (t.pictureFrom == 0 && t.soundFrom == 0 ? " -shortest" : "") + options + " \"" + file.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(gFolder, ec);
    }

protected:
    void SetUp() override {
        testsupport::VelloraTest::SetUp();
        allowPendingTasks();
        foundation::RunLoop::main().useRealClock();
        media::PlaybackEngine::install(media::makeRealTimePlaybackEngine());
        soundFile_ = home() / "sound.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", soundFile_.c_str(), 1);
    }
    void TearDown() override {
        close();
        media::PlaybackEngine::install(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        testsupport::VelloraTest::TearDown();
    }

    void close() {
        if (!player_) return;
        player_->removeFrameObserver(observer_);
        player_.reset();
        shown_.clear();
    }

    // A player on the counter video (or `file`, or an address), its item ready and its first
    // frame shown.
    void open(const fs::path& file = gFolder / "counter.mp4") { openURL("file://" + file.string()); }
    void openURL(const std::string& url) {
        player_ = media::Player::create();
        observer_ = player_->addFrameObserver([this](const media::PresentedFrame& frame) {
            shown_.push_back({frame.picture ? numberIn(*frame.picture) : -1, frame.seconds, frame.clock,
                              soundBytes() / sizeof(float)});
        });
        auto item = media::PlayerItem::playerItemWithURL(url);
        player_->replaceCurrentItemWithPlayerItem(item);
        ASSERT_TRUE(runUntil([&] { return !shown_.empty(); }, kDeadline));
        ASSERT_EQ(item->status(), media::PlayerItem::Status::ReadyToPlay);
    }
    // Plays until the frame numbered `number` or a later one has been shown, then pauses.
    void playTo(int number) {
        player_->play();
        ASSERT_TRUE(runUntil([&] { return shown_.back().number >= number; }, kDeadline));
        player_->pause();
    }

    // Runs the main loop until `done`, which no post from another thread announces, holds.
    static bool poll(const std::function<bool()>& done, double seconds = kDeadline) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!runUntil(done, 0.01))
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
    }

    // Plays the current item until it has played to its end; false when it never does.
    bool playToTheEnd(double deadline = kDeadline) {
        bool ended = false;
        const foundation::ObserverToken token = foundation::NotificationCenter::defaultCenter().addObserver(
            media::kPlayerItemDidPlayToEndTimeNotification, [&](const foundation::Notification&) { ended = true; },
            player_->currentItem().get());
        player_->play();
        return poll([&] { return ended; }, deadline);
    }

    // The first and last sample the disk driver wrote above silence; none when all is silent.
    struct Heard {
        std::size_t first = 0, last = 0;
        double seconds() const { return static_cast<double>(last - first + 1) / kSoundRate; }
    };
    std::optional<Heard> heard() const {
        const std::vector<float> samples = sound();
        std::optional<Heard> h;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) < 1e-4f) continue;
            if (!h) h = Heard{i, i};
            h->last = i;
        }
        return h;
    }

    // The frames shown from the tone's time on against the sound the device was given: the tone's
    // first sample stands for `toneFrom` in the media; half of the frames or more are shown within
    // 40 ms of the sound of their time (the loop hears of a frame a little after it is shown).
    void expectInStepWithTheSound(const Heard& tone, double toneFrom) const {
        std::vector<double> offsets;
        for (const Shown& s : shown_)
            if (s.seconds >= toneFrom) offsets.push_back(soundAhead(s, tone, toneFrom));
        ASSERT_GT(offsets.size(), 10u);
        EXPECT_NEAR(median(offsets), 0.0, 0.04) << "the sound given ahead of the picture";
    }
    // How far the sound the device had been given when the loop heard of the frame reaches past
    // the frame's time.
    static double soundAhead(const Shown& s, const Heard& tone, double toneFrom) {
        return toneFrom + (static_cast<double>(s.written) - static_cast<double>(tone.first)) / kSoundRate - s.seconds;
    }
    static double median(std::vector<double> values) {
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    // Serves `media` with the byte ranges asked for; a reply that would run past `cutAt` stops
    // there, its connection ended as `end` says. `sent` counts the media's bytes sent.
    static testsupport::FaultServer::Script servedWithRanges(const std::string& media, std::size_t cutAt,
                                                             testsupport::FaultServer::Reply::End end,
                                                             std::shared_ptr<std::atomic<std::size_t>> sent = {}) {
        return [&media, cutAt, end, sent](std::size_t, const testsupport::RecordedRequest& request) {
            const auto range = testsupport::byteRange(request.header("Range"), media.size());
            const std::size_t first = range ? range->first : 0;
            const std::size_t last = range ? range->second : media.size() - 1;
            std::vector<std::pair<std::string, std::string>> headers = {
                {"Content-Type", "video/mp4"},
                {"Accept-Ranges", "bytes"},
                {"Content-Length", std::to_string(last - first + 1)}};
            if (range)
                headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                          "/" + std::to_string(media.size()));
            testsupport::FaultServer::Reply reply;
            std::size_t length = last - first + 1;
            if (first < cutAt && last >= cutAt) {
                length = cutAt - first;
                reply.end = end;
            }
            reply.bytes = testsupport::FaultServer::head(range ? 206 : 200, headers) + media.substr(first, length);
            if (sent) *sent += length;
            return reply;
        };
    }

    // The sound the disk driver wrote: interleaved 32-bit floats.
    std::vector<float> sound() const {
        std::ifstream in(soundFile_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }
    std::uintmax_t soundBytes() const {
        std::error_code ec;
        const auto size = fs::file_size(soundFile_, ec);
        return ec ? 0 : size;
    }

    // Every frame from `from` on: numbered as its time says, in order, at most `percentMissing` %
    // missing, each presented within 40 ms of the clock reaching its time.
    void expectPresentedInTime(std::size_t from, int percentMissing) {
        ASSERT_LT(from + 1, shown_.size());
        for (std::size_t i = from; i < shown_.size(); ++i) {
            const Shown& s = shown_[i];
            EXPECT_EQ(s.number, std::lround(s.seconds * kFramesPerSecond)) << "frame " << i;
            EXPECT_NEAR(s.clock, s.seconds, 0.04) << "frame " << s.number;
            if (i > from) {
                EXPECT_GT(s.number, shown_[i - 1].number);
            }
        }
        // Rounded up to a whole frame.
        const int span = shown_.back().number - shown_[from].number + 1;
        const int allowed = (span * percentMissing + 99) / 100;
        const auto missing = span - static_cast<int>(shown_.size() - from);
        EXPECT_LE(missing, allowed) << missing << " of " << span << " frames dropped";
        // The stream's own counts: each frame it left out is one the pictures miss.
        ASSERT_NE(player_->stream(), nullptr);
        const auto counts = player_->stream()->frameCounts();
        EXPECT_GE(counts.presented, shown_.size());
        EXPECT_GE(counts.dropped, static_cast<std::uint64_t>(missing));
        EXPECT_LE(counts.dropped,
                  ((counts.presented + counts.dropped) * static_cast<std::uint64_t>(percentMissing) + 99) / 100);
    }

    fs::path soundFile_;
    media::PlayerPtr player_;
    media::Player::ObserverToken observer_ = 0;
    std::vector<Shown> shown_;
};

TEST_F(PlaybackTest, FramesFollowTheSoundClockAndTheToneIsWrittenAtTheSystemVolume) {
    media::SystemVolume::shared().setVolume(0.25f);
    open();
    ASSERT_EQ(shown_.front().number, 0);
    playTo(60);
    // With the sound as the clock a frame is left out when the presenting thread wakes a frame's
    // time late, which a busy machine does now and then (2 of 60 on two busy cores).
    expectPresentedInTime(1, 5);
    // The pause comes when the loop has seen the frame, which may be a frame's time later on a busy
    // machine: the clock stops within the frame after the last one shown.
    const double clockAtPause = player_->currentTime().seconds();
    EXPECT_NEAR(clockAtPause, shown_.back().seconds, 1.0 / kFramesPerSecond + 0.04);

    // Paused: the device goes on taking silence, and no frame comes.
    const std::size_t shownAtPause = shown_.size();
    const std::uintmax_t bytesAtPause = soundBytes();
    const auto quarterSecond = static_cast<std::uintmax_t>(kSoundRate / 4 * sizeof(float));
    ASSERT_TRUE(poll([&] { return soundBytes() > bytesAtPause + quarterSecond; }));
    EXPECT_EQ(shown_.size(), shownAtPause);
    EXPECT_EQ(player_->currentTime().seconds(), clockAtPause);

    // The tone: 440 Hz at a quarter of its level, as long as the clock ran.
    const std::vector<float> samples = sound();
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < 1e-4f) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, last);
    double power = 0;
    for (std::size_t i = first; i <= last; ++i) power += static_cast<double>(samples[i]) * samples[i];
    const double written = static_cast<double>(last - first + 1) / kSoundRate;
    EXPECT_NEAR(written, clockAtPause, 0.04);
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(last - first + 1)), kToneAmplitude * 0.25 / std::sqrt(2.0),
                kToneAmplitude * 0.01);
    int crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / written, 440, 5);
}

TEST_F(PlaybackTest, TheItemEndsOnceItsLastFrameIsShownAndItsLastSoundWritten) {
    // A device slower than the wall clock (a buffer of 21 ms every 30 ms) makes the clock wait:
    // the item ends when the stream has played out, not when the wall clock says.
    ::setenv("SDL_DISKAUDIODELAY", "30", 1);
    open();
    std::vector<std::optional<Heard>> heardAtEnd;
    std::vector<int> lastShownAtEnd;
    auto& center = foundation::NotificationCenter::defaultCenter();
    const foundation::ObserverToken ended = center.addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [&](const foundation::Notification&) {
            heardAtEnd.push_back(heard());
            lastShownAtEnd.push_back(shown_.back().number);
        },
        player_->currentItem().get());
    player_->play();
    ASSERT_TRUE(poll([&] { return !heardAtEnd.empty(); }));
    ASSERT_TRUE(heardAtEnd.front());
    EXPECT_GE(heardAtEnd.front()->seconds(), kSeconds - 0.03) << "the tone written before the end";
    EXPECT_EQ(lastShownAtEnd.front(), static_cast<int>(kSeconds * kFramesPerSecond) - 1);
    EXPECT_DOUBLE_EQ(player_->currentTime().seconds(), player_->currentItem()->duration().seconds());
    EXPECT_EQ(player_->rate(), 0.0f);
    EXPECT_EQ(heardAtEnd.size(), 1u);
}

TEST_F(PlaybackTest, ThePictureKeepsInStepWithADeviceSlowerOrFasterThanTheWallClock) {
    // The disk driver takes a buffer of 21 ms every `delay` ms (0.8 and 1.8 times the wall clock's
    // pace): the sound it was given is the clock the picture follows, every second of the lesson,
    // to its last. VELLORA_PLAYBACK_LESSON_SECONDS makes the lesson longer, for a run by hand.
    double seconds = 10;
    if (const char* given = std::getenv("VELLORA_PLAYBACK_LESSON_SECONDS")) seconds = std::max(2.0, std::atof(given));
    const fs::path file = home() / "lesson.mp4";
    makeCounter(file, {0, seconds, 0, seconds});
    for (const char* delay : {"26", "12"}) {
        SCOPED_TRACE(std::string("a buffer every ") + delay + " ms");
        ::setenv("SDL_DISKAUDIODELAY", delay, 1);
        open(file);
        ASSERT_TRUE(playToTheEnd(kDeadline + 3 * seconds));
        const auto tone = heard();
        ASSERT_TRUE(tone);
        EXPECT_GE(tone->seconds(), seconds - 0.03) << "the last of the tone written";
        EXPECT_EQ(shown_.back().number, static_cast<int>(seconds * kFramesPerSecond) - 1);
        // The offset of each second's frames (the loop hears of a frame a little after it is shown).
        std::vector<std::vector<double>> bySecond;
        std::vector<double> all;
        for (const Shown& s : shown_) {
            const auto second = static_cast<std::size_t>(s.seconds);
            if (bySecond.size() <= second) bySecond.resize(second + 1);
            bySecond[second].push_back(soundAhead(s, *tone, 0));
            all.push_back(bySecond[second].back());
        }
        ASSERT_EQ(bySecond.size(), static_cast<std::size_t>(std::ceil(seconds)));
        double low = 1, high = -1;
        for (std::size_t second = 0; second < bySecond.size(); ++second) {
            ASSERT_FALSE(bySecond[second].empty()) << "second " << second;
            const double m = median(bySecond[second]);
            EXPECT_NEAR(m, 0.0, 0.04) << "the sound given ahead of the picture in second " << second;
            low = std::min(low, m);
            high = std::max(high, m);
        }
        std::sort(all.begin(), all.end());
        const auto at = [&](double share) {
            return 1000 * all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))];
        };
        std::cerr << "a buffer every " << delay << " ms, " << seconds << " s: sound ahead of the picture "
                  << "median " << at(0.5) << " ms, 10-90 % " << at(0.1) << " to " << at(0.9) << " ms, extremes "
                  << at(0) << " and " << at(1) << " ms; each second's median from " << 1000 * low << " to "
                  << 1000 * high << " ms\n";
        close();
    }
}

TEST_F(PlaybackTest, SoundThatStartsAfterThePictureOrThePictureAfterTheSoundPlaysToTheEnd) {
    const struct Case {
        const char* file;
        Tracks tracks;
    } cases[] = {
        {"late-sound.mp4", {0, 3, 1.2, 1.8}},
        {"late-sound.mkv", {0, 3, 2, 1}},
        {"late-sound.ts", {0, 3, 1.2, 1.8}},
        {"late-picture.mp4", {1.2, 1.8, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = home() / c.file;
        makeCounter(file, c.tracks);
        open(file);
        ASSERT_TRUE(playToTheEnd());
        // The frames in order at their times, the first at once and the last before the end.
        const int frames = static_cast<int>(std::lround(c.tracks.pictureSeconds * kFramesPerSecond));
        EXPECT_EQ(shown_.front().number, 0);
        EXPECT_EQ(shown_.back().number, frames - 1);
        // A presenting thread that a busy machine wakes late leaves a frame out now and then.
        EXPECT_GE(static_cast<int>(shown_.size()), frames - (frames + 19) / 20);
        for (std::size_t i = 1; i < shown_.size(); ++i) {
            const Shown& s = shown_[i];
            EXPECT_EQ(s.number, std::lround((s.seconds - c.tracks.pictureFrom) * kFramesPerSecond)) << "frame " << i;
            EXPECT_NEAR(s.clock, s.seconds, 0.04) << "frame " << s.number;
            EXPECT_GT(s.number, shown_[i - 1].number);
        }
        // The whole tone, in step with the picture.
        const auto tone = heard();
        ASSERT_TRUE(tone);
        EXPECT_NEAR(tone->seconds(), c.tracks.soundSeconds, 0.05);
        expectInStepWithTheSound(*tone, c.tracks.soundFrom);
        close();
    }
}

TEST_F(PlaybackTest, AConnectionThatBreaksMidLessonReadsOnFromTheByteReached) {
    std::ifstream in(gFolder / "counter.mp4", std::ios::binary);
    const std::string media((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t middle = media.size() / 2;
    // Every reply that would run past the middle of the file stops there, the connection closed
    // or reset; the rest comes to a request from the middle on.
    for (const auto end : {testsupport::FaultServer::Reply::End::Close, testsupport::FaultServer::Reply::End::Reset}) {
        SCOPED_TRACE(end == testsupport::FaultServer::Reply::End::Close ? "closed" : "reset");
        testsupport::FaultServer server(servedWithRanges(media, middle, end));
        openURL(server.address("/counter.mp4"));
        ASSERT_TRUE(playToTheEnd());
        EXPECT_EQ(shown_.back().number, static_cast<int>(kSeconds * kFramesPerSecond) - 1) << "the last frame shown";
        const auto tone = heard();
        ASSERT_TRUE(tone);
        EXPECT_GE(tone->seconds(), kSeconds - 0.05) << "the whole tone written";
        close();
    }
}

// Counts the current item's failures to play to its end, and its ends.
struct ItemOutcomes {
    explicit ItemOutcomes(const media::PlayerItemPtr& item) {
        auto& center = foundation::NotificationCenter::defaultCenter();
        failedToken = center.addObserver(
            media::kPlayerItemFailedToPlayToEndTimeNotification,
            [this](const foundation::Notification& n) {
                ++failed;
                if (n.userInfo) reason = n.userInfo->value(media::kPlayerItemFailedToPlayToEndTimeErrorKey, "");
            },
            item.get());
        endedToken = center.addObserver(
            media::kPlayerItemDidPlayToEndTimeNotification, [this](const foundation::Notification&) { ++ended; },
            item.get());
    }
    int failed = 0, ended = 0;
    std::string reason;
    foundation::ObserverToken failedToken, endedToken;
};

TEST_F(PlaybackTest, ANetworkLostMidLessonStopsItThereAndAPlayReadsOnOnceTheServerIsBack) {
    // The waits before the ten tries to connect again cut to a fiftieth: about a second in all.
    media::PlaybackEngine::install(media::makeRealTimePlaybackEngine(0.02));
    const fs::path file = home() / "faststart.mp4";
    makeCounter(file, {}, " -movflags +faststart");
    std::ifstream in(file, std::ios::binary);
    const std::string media((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t middle = media.size() / 2;
    // Replies stop at the middle of the file, closed; then the server is gone (every request reset
    // before its reply) until it is back, serving the whole file.
    std::atomic<bool> gone{false}, back{false};
    const auto cut = servedWithRanges(media, middle, testsupport::FaultServer::Reply::End::Close);
    const auto whole = servedWithRanges(media, media.size(), testsupport::FaultServer::Reply::End::Close);
    testsupport::FaultServer server([&](std::size_t index, const testsupport::RecordedRequest& request) {
        if (back) return whole(index, request);
        const auto range = testsupport::byteRange(request.header("Range"), media.size());
        if (range && range->first >= middle) gone = true;
        if (gone) return testsupport::FaultServer::Reply{"", testsupport::FaultServer::Reply::End::Reset};
        return cut(index, request);
    });
    openURL(server.address("/faststart.mp4"));
    const media::PlayerItemPtr item = player_->currentItem();
    ItemOutcomes outcomes(item);
    player_->play();
    ASSERT_TRUE(poll([&] { return outcomes.failed > 0; }));
    EXPECT_FALSE(outcomes.reason.empty());
    EXPECT_EQ(player_->rate(), 0.0f);
    const double stopped = player_->currentTime().seconds();
    EXPECT_LT(stopped, kSeconds - 1) << "stopped where the reading ended";
    EXPECT_LE(shown_.back().seconds, stopped + 0.05);

    // Nothing more is shown, the clock stands and the lesson does not end.
    const std::size_t shownAtLoss = shown_.size();
    EXPECT_FALSE(poll([] { return false; }, 0.5));
    EXPECT_EQ(shown_.size(), shownAtLoss);
    EXPECT_EQ(player_->currentTime().seconds(), stopped);
    EXPECT_EQ(outcomes.ended, 0);
    EXPECT_EQ(outcomes.failed, 1);
    EXPECT_FALSE(item->isLoadedToEnd());

    // The server back, a play reads on from there to the end.
    back = true;
    ASSERT_TRUE(playToTheEnd());
    ASSERT_GT(shown_.size(), shownAtLoss + 1);
    EXPECT_NEAR(shown_[shownAtLoss].seconds, stopped, 0.1) << "the first frame after the loss";
    EXPECT_EQ(shown_.back().number, static_cast<int>(kSeconds * kFramesPerSecond) - 1);
    EXPECT_EQ(outcomes.failed, 1);
    EXPECT_EQ(outcomes.ended, 1);
}

TEST_F(PlaybackTest, AServerThatDropsTheFirstConnectionsIsTriedAgainAndOneNeverServingIsReportedLost) {
    media::PlaybackEngine::install(media::makeRealTimePlaybackEngine(0.02));
    std::ifstream in(gFolder / "counter.mp4", std::ios::binary);
    const std::string media((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto whole = servedWithRanges(media, media.size(), testsupport::FaultServer::Reply::End::Close);
    const struct Case {
        const char* name;
        int dropped;  // requests reset before their reply (-1: every one)
    } cases[] = {{"the first two dropped", 2}, {"never serving", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FaultServer server([&](std::size_t index, const testsupport::RecordedRequest& request) {
            if (c.dropped < 0 || index < static_cast<std::size_t>(c.dropped))
                return testsupport::FaultServer::Reply{"", testsupport::FaultServer::Reply::End::Reset};
            return whole(index, request);
        });
        player_ = media::Player::create();
        observer_ = player_->addFrameObserver([this](const media::PresentedFrame& frame) {
            shown_.push_back({frame.picture ? numberIn(*frame.picture) : -1, frame.seconds, frame.clock, 0});
        });
        const auto item = media::PlayerItem::playerItemWithURL(server.address("/counter.mp4"));
        player_->replaceCurrentItemWithPlayerItem(item);
        ItemOutcomes outcomes(item);
        player_->play();
        ASSERT_TRUE(poll([&] { return outcomes.ended > 0 || outcomes.failed > 0; }));
        if (c.dropped >= 0) {
            EXPECT_EQ(outcomes.failed, 0);
            EXPECT_EQ(outcomes.ended, 1);
            ASSERT_FALSE(shown_.empty());
            EXPECT_EQ(shown_.back().number, static_cast<int>(kSeconds * kFramesPerSecond) - 1);
        } else {
            EXPECT_EQ(outcomes.failed, 1);
            EXPECT_EQ(player_->rate(), 0.0f);
            EXPECT_EQ(item->status(), media::PlayerItem::Status::Unknown);
            EXPECT_TRUE(shown_.empty());
            EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(media::ResumingInput::kMostTries) + 1);
        }
        close();
    }
}

TEST_F(PlaybackTest, AnOnlineLessonWatchedToItsEndIsFetchedOnce) {
    const fs::path file = home() / "faststart.mp4";
    makeCounter(file, {}, " -movflags +faststart");
    std::ifstream in(file, std::ios::binary);
    const std::string media((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sent = std::make_shared<std::atomic<std::size_t>>(0);
    testsupport::FaultServer server(
        servedWithRanges(media, media.size(), testsupport::FaultServer::Reply::End::Close, sent));
    openURL(server.address("/faststart.mp4"));
    const media::PlayerItemPtr item = player_->currentItem();
    ASSERT_TRUE(playToTheEnd());
    EXPECT_EQ(shown_.back().number, static_cast<int>(kSeconds * kFramesPerSecond) - 1);
    // The loaded range grew to the whole lesson as the stream read it.
    EXPECT_TRUE(item->isLoadedToEnd());
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    EXPECT_DOUBLE_EQ(item->loadedTimeRanges()[0].duration.seconds(), item->duration().seconds());
    EXPECT_LE(static_cast<double>(sent->load()), 1.1 * static_cast<double>(media.size()))
        << server.requests().size() << " requests";
}

TEST_F(PlaybackTest, AVeryLargePictureIsScaledDownOnceAndPlaysToTheEnd) {
    const fs::path file = home() / "large.mp4";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i color=c=gray:s=8192x8192:r=2:d=0.5"
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p \"" +
        file.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::pair<int, int>> sizes;
    player_ = media::Player::create();
    observer_ = player_->addFrameObserver([&](const media::PresentedFrame& frame) {
        const auto planes = frame.picture->planes();
        sizes.emplace_back(planes.width, planes.height);
    });
    player_->replaceCurrentItemWithPlayerItem(media::PlayerItem::playerItemWithURL("file://" + file.string()));
    ASSERT_TRUE(playToTheEnd());
    ASSERT_FALSE(sizes.empty());
    for (const auto& [width, height] : sizes) {
        EXPECT_EQ(width, height) << "the picture's shape kept";
        EXPECT_LE(width * height, 3840 * 2160);
        EXPECT_GE(width * height, 3840 * 2160 * 9 / 10);
    }
}

TEST_F(PlaybackTest, ASeekShowsTheSoughtFrameAndPlaysOnFromIt) {
    open();
    player_->seekToTime(media::Time::withSeconds(90.0 / kFramesPerSecond, 600));
    ASSERT_TRUE(runUntil([&] { return shown_.size() >= 2; }, kDeadline));
    EXPECT_EQ(shown_[1].number, 90);
    playTo(120);
    expectPresentedInTime(1, 5);
}

TEST_F(PlaybackTest, WithoutAnAudioDeviceALessonPlaysItsLengthSilentlyAndEnds) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const fs::path pictured = home() / "short.mp4";
    makeCounter(pictured, {0, 2, 0, 2});
    const fs::path toneOnly = home() / "tone.m4a";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=frequency=440:duration=2"
        " -c:a aac \"" +
        toneOnly.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const fs::path& file : {pictured, toneOnly}) {
        SCOPED_TRACE(file.filename().string());
        player_ = media::Player::create();
        player_->replaceCurrentItemWithPlayerItem(media::PlayerItem::playerItemWithURL("file://" + file.string()));
        ASSERT_TRUE(runUntil([&] { return player_->currentItem()->status() == media::PlayerItem::Status::ReadyToPlay; },
                             kDeadline));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(playToTheEnd());
        EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.9)
            << "played for its length";
        EXPECT_DOUBLE_EQ(player_->currentTime().seconds(), player_->currentItem()->duration().seconds());
        player_.reset();
    }
}

TEST_F(PlaybackTest, WithoutAnAudioDeviceFramesFollowThePicturesClockSilently) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    open();
    playTo(40);
    // Without sound the picture's clock waits for a frame shown late rather than leave it out.
    expectPresentedInTime(1, 1);
    EXPECT_EQ(soundBytes(), 0u);
}

}  // namespace playback_test
