// The player's screenshot of a cached video into the photo album, and its study-history writer.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageGenerator.h"
#include "platform/services/PhotoAlbum.h"
#include "tests/video/PlayerFixture.h"
#include "video/LocalStudyHistory.h"

namespace playertest {
namespace player_screenshot_test {

using media::ImageGenerator;
using media::Time;

// Answers a frame a little off the time asked for, and counts the attempts.
class OffByAFrame : public ImageGenerator {
public:
    OffByAFrame(std::string url, std::shared_ptr<int> attempts) : ImageGenerator(std::move(url)), attempts_(attempts) {}
    foundation::Result<ui::ImagePtr> copyCGImageAtTime(Time requested, Time* actual) override {
        // The count is raised before the bitmap is made, so attempt n returns an image 4 + n
        // pixels wide: 5 for the first, 9 for the fifth. The width tells the test which attempt
        // was saved.
        ++*attempts_;
        // With a request for 2.05 s this reports 1.95 s. The gap is the same on each attempt, so
        // asking again cannot close it and the caller needs a limit of its own.
        if (actual) *actual = Time::withSeconds(requested.seconds() - 0.1, 600);
        return ui::Image::imageWithBitmap(ui::Bitmap(4 + *attempts_, 4, {1, 2, 3, 255}));
    }

private:
    // Shared with the test body, which reads the total afterwards. The count also runs on if the
    // maker is called for several generators.
    std::shared_ptr<int> attempts_;
};

class PlayerScreenshotTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The sink captures this fixture, so it has to be taken out again before the fixture is
        // destroyed; TearDown does that first.
        previousSink = foundation::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        foundation::setLogSink(previousSink);
        PlayerTest::TearDown();
    }
    // The cached sample playing, paused at `seconds`.
    void openLocalAt(double seconds) {
        // The sample must be stored before the player opens, since the entry is played from the
        // cached file. Pausing before the seek keeps the position at `seconds` while shoot()
        // advances the clock.
        storeSample("d1");
        open(localVideos({"d1"}), 0, true);
        ASSERT_TRUE(itemShown());
        player->player()->pause();
        player->player()->seekToTime(Time::withSeconds(seconds, 600));
    }
    // The toast after the album's answer.
    std::string shoot() {
        player->screenShotAction();
        // The result comes after the action returns, so the toast is read once the clock has moved
        // on.
        advance(0.2);
        return lastToast();
    }

    foundation::LogSink previousSink;
    std::vector<std::string> logged;
};

TEST_F(PlayerScreenshotTest, AFrameOfTheCachedVideoGoesToTheAlbumAsPng) {
    openLocalAt(2.0);
    EXPECT_EQ(shoot(), "保存图片成功");
    const auto& saved = services::PhotoAlbum::shared().savedImages();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].saved);
    EXPECT_EQ(saved[0].file.extension(), ".png");
    EXPECT_TRUE(std::filesystem::exists(saved[0].file));
    EXPECT_EQ(ui::Image::pixelSizeOfData(saved[0].data), (ui::Size{160, 90}));
}

TEST_F(PlayerScreenshotTest, AFrameOffTheTimeIsAskedForFiveTimesAndTheLastOneSaved) {
    auto attempts = std::make_shared<int>(0);
    // The maker replaces the generator before the player takes its screenshot. Each generator it
    // builds gets the same counter.
    ImageGenerator::setMaker(
        [attempts](const std::string& url) { return std::make_shared<OffByAFrame>(url, attempts); });
    openLocalAt(2.05);
    EXPECT_EQ(shoot(), "保存图片成功");
    EXPECT_EQ(*attempts, 5);
    const auto& saved = services::PhotoAlbum::shared().savedImages();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(ui::Image::pixelSizeOfData(saved[0].data), (ui::Size{9, 4})) << "the fifth image";
}

// Three causes lead to the same failure toast. The cases share one album and one log, so each pass
// ends by closing its player and clearing the album's failure.
TEST_F(PlayerScreenshotTest, WithoutAFrameOrAnAlbumTheFailureShows) {
    enum Kind { kOnline, kUnreadable, kRefusingAlbum };
    struct Case {
        const char* name;
        Kind kind;
        const char* logLine;  // a line the log must hold, or none
    };
    const Case cases[] = {
        {"an online entry", kOnline, nullptr},
        {"an unreadable file", kUnreadable, "Error making screenshot: "},
        {"a refusing album", kRefusingAlbum, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == kOnline) {
            open(videos(1), 0);
            ASSERT_TRUE(itemShown());
        } else {
            openLocalAt(1.0);
        }
        // The file is truncated after the item is already on show, so opening succeeds and the
        // failure falls in the making of the screenshot.
        if (c.kind == kUnreadable)
            std::ofstream(foundation::Sandbox::documents() / DownloadFolderName / "d1.mov", std::ios::trunc)
                << "broken";
        if (c.kind == kRefusingAlbum)
            services::PhotoAlbum::shared().setFailure(
                foundation::Error{services::PhotoAlbum::kErrorDomain, services::PhotoAlbum::kRefused, "denied"});
        // Drops what opening the player logged, so a match below can come only from the shot.
        logged.clear();
        EXPECT_EQ(shoot(), "保存图片失败");
        if (c.logLine) {
            // rfind with position 0 matches only at the start of the line, so the text after the
            // prefix is free to vary.
            EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                                    [&](const std::string& line) { return line.rfind(c.logLine, 0) == 0; }));
        }
        player->dismissViewControllerAnimated(false);
        settle();
        player.reset();
        services::PhotoAlbum::shared().setFailure(std::nullopt);
    }
    // Entries may be listed for attempts that failed; what matters is that none is marked as
    // saved. An empty list passes too.
    for (const auto& saved : services::PhotoAlbum::shared().savedImages()) EXPECT_FALSE(saved.saved);
}

TEST_F(PlayerScreenshotTest, ThePlayersHistoryWriterKeepsEachVideoOnce) {
    open(videos(1), 0);
    VideoEntity first;
    first.video_id = "h1";
    VideoEntity second;
    second.video_id = "h2";
    // The answer is true while the id is not yet in the history and false once it is, as the
    // second call below shows.
    EXPECT_TRUE(player->removeduplicateAction(first));
    player->createStudyHistory(first);
    player->createStudyHistory(second);
    // Writing h1 again neither adds a second entry nor moves it behind h2, so the order stays that
    // of the first writes.
    player->createStudyHistory(first);
    EXPECT_FALSE(player->removeduplicateAction(first));
    EXPECT_EQ(LocalStudyHistory::videoIds(), (std::vector<std::string>{"h1", "h2"}));
    // The player's own arrays have to agree with the stored history, in both content and order.
    EXPECT_EQ(player->videoidArray(), LocalStudyHistory::videoIds());
    ASSERT_EQ(player->videoEntityArray().size(), 2u);
    EXPECT_EQ(player->videoEntityArray()[1].video_id, "h2");
}

}  // namespace player_screenshot_test
}  // namespace playertest
