// Real-time playback of a video the suite makes with ffmpeg: each frame carries its number in
// bits along its top rows and the sound is a 440 Hz tone. The sound goes to SDL's disk driver,
// whose file the tests read back; order and timing are judged from the presented frames' own
// times and the clock they were presented at, not from the wall clock.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/SystemVolume.h"
#include "platform/media/playback/RealTimePlayback.h"
#include "platform/ui/VideoView.h"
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
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i \"color=c=gray:s=160x120:r=" +
            std::to_string(kFramesPerSecond) + ":d=" + std::to_string(kSeconds) +
            ",format=gray,geq=lum='if(lt(Y\\,16)\\,255*mod(floor(N/pow(2\\,floor(X/10)))\\,2)\\,128)',format=yuv420p\""
            " -f lavfi -i \"sine=frequency=440:sample_rate=" +
            std::to_string(kSoundRate) + ":duration=" + std::to_string(kSeconds) +
            "\" -c:v libx264 -preset ultrafast -crf 8 -g 25 -c:a aac -b:a 128k -shortest \"" +
            (gFolder / "counter.mp4").string() + "\"";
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
        if (player_) {
            player_->removeFrameObserver(observer_);
            player_.reset();
        }
        media::PlaybackEngine::install(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        testsupport::VelloraTest::TearDown();
    }

    // A player on the counter video, its item ready and its first frame shown.
    void open() {
        player_ = media::Player::create();
        observer_ = player_->addFrameObserver([this](const media::PresentedFrame& frame) {
            shown_.push_back({frame.picture ? numberIn(*frame.picture) : -1, frame.seconds, frame.clock});
        });
        auto item = media::PlayerItem::playerItemWithURL("file://" + (gFolder / "counter.mp4").string());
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
    static bool poll(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadline);
        while (!runUntil(done, 0.01))
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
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

    // Every frame from `from` on: numbered as its time says, in order, at most 1 % missing, each
    // presented within 40 ms of the clock reaching its time.
    void expectPresentedInTime(std::size_t from) {
        ASSERT_LT(from + 1, shown_.size());
        for (std::size_t i = from; i < shown_.size(); ++i) {
            const Shown& s = shown_[i];
            EXPECT_EQ(s.number, std::lround(s.seconds * kFramesPerSecond)) << "frame " << i;
            EXPECT_NEAR(s.clock, s.seconds, 0.04) << "frame " << s.number;
            if (i > from) {
                EXPECT_GT(s.number, shown_[i - 1].number);
            }
        }
        // At most 1 % dropped, rounded up to a whole frame.
        const int span = shown_.back().number - shown_[from].number + 1;
        const int allowed = (span + 99) / 100;
        const auto missing = span - static_cast<int>(shown_.size() - from);
        EXPECT_LE(missing, allowed) << missing << " of " << span << " frames dropped";
        // The stream's own counts: each frame it left out is one the pictures miss.
        ASSERT_NE(player_->stream(), nullptr);
        const auto counts = player_->stream()->frameCounts();
        EXPECT_GE(counts.presented, shown_.size());
        EXPECT_GE(counts.dropped, static_cast<std::uint64_t>(missing));
        EXPECT_LE(counts.dropped, (counts.presented + counts.dropped + 99) / 100);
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
    expectPresentedInTime(1);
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

TEST_F(PlaybackTest, ASeekShowsTheSoughtFrameAndPlaysOnFromIt) {
    open();
    player_->seekToTime(media::Time::withSeconds(90.0 / kFramesPerSecond, 600));
    ASSERT_TRUE(runUntil([&] { return shown_.size() >= 2; }, kDeadline));
    EXPECT_EQ(shown_[1].number, 90);
    playTo(120);
    expectPresentedInTime(1);
}

TEST_F(PlaybackTest, WithoutAnAudioDeviceFramesFollowThePicturesClockSilently) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    open();
    playTo(40);
    expectPresentedInTime(1);
    EXPECT_EQ(soundBytes(), 0u);
}

}  // namespace playback_test
