// Pictures of the players: the video area shows the frame at the player's position (the online
// landscape player, a downloaded video's playback and the movie player), decoded for the picture.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/media/ImageGenerator.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/media/PlayerLayer.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ZRKeys.h"
#include "tests/video/PlayerFixture.h"
#include "video/NativeMoviePlayerViewController.h"

namespace player_picture_test {

using playertest::PlayerTest;

// Checks the pixels of the video area, for online play, a downloaded file and the movie player. A
// test opens a player, lets it play on the harness's clock and pauses it, so that the position
// read and the frame drawn belong together. It then renders to a bitmap and finds the player's
// layer by walking the view tree. One test compares the layer's frame with a frame taken straight
// from the sample file; the other measures where a plain white 4:3 picture lands on the screen.
// The presented screen is dismissed after each case, because the cases share one presenter.
class PlayerPictureTest : public PlayerTest {
protected:
    // Depth first, the view itself before its subviews, so the first layer in subview order wins;
    // null when the tree holds none. The pointer is borrowed from the tree and is valid as long as
    // the view is.
    static media::PlayerLayer* layerIn(ui::View& view) {
        if (auto* layer = dynamic_cast<media::PlayerLayer*>(&view)) return layer;
        for (const auto& sub : view.subviews()) {
            if (auto* layer = layerIn(*sub)) return layer;
        }
        return nullptr;
    }
    static ui::ImagePtr sampleFrameAt(double seconds) {
        auto generator =
            media::ImageGenerator::assetImageGeneratorWithURL("file://" + testsupport::sampleVideoPath().string());
        // With zero tolerance on both sides the generator must return the frame for the exact time
        // and not a nearby key frame, which the byte comparison depends on.
        generator->requestedTimeToleranceBefore = media::Time::zero();
        generator->requestedTimeToleranceAfter = media::Time::zero();
        auto frame = generator->copyCGImageAtTime(media::Time::withSeconds(seconds, 600), nullptr);
        return frame.ok() ? frame.value() : nullptr;
    }
    static std::size_t differingPixels(const ui::Bitmap& a, const ui::Bitmap& b) {
        // Bitmaps of different sizes cannot be compared pixel by pixel, so they count as entirely
        // different.
        if (a.width() != b.width() || a.height() != b.height()) return SIZE_MAX;
        std::size_t n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
        return n;
    }
};

TEST_F(PlayerPictureTest, EachPlayersPictureShowsTheFrameAtItsPosition) {
    playertest::storeSample("d1");
    const struct Case {
        const char* what;
        // Opens the player, waits for its probe and returns the engine, so the checks below are
        // the same for all three players.
        std::function<media::PlayerPtr()> open;
    } cases[] = {
        {"online landscape player",
         [&] {
             open(playertest::videos(1), 0);
             EXPECT_TRUE(itemShown());
             return player->player();
         }},
        {"downloaded video",
         [&] {
             open(playertest::localVideos({"d1"}), 0, true);
             EXPECT_TRUE(itemShown());
             return player->player();
         }},
        {"movie player",
         [&] {
             auto screen =
                 std::make_shared<NativeMoviePlayerViewController>("file://" + testsupport::sampleVideoPath().string());
             // The path is set and the player prepared before the screen is presented; the wait
             // then polls the item's probe directly, since itemShown() looks at the fixture's own
             // player, which this case does not use.
             screen->setPlayPath(testsupport::sampleVideoPath().string());
             screen->moviePlayer()->prepareToPlay();
             media::presentMoviePlayerViewControllerAnimated(*presenter, screen);
             EXPECT_TRUE(
                 runUntil([&] { return screen->moviePlayer()->player()->currentItem()->isProbeFinished(); }, 15.0));
             return screen->moviePlayer()->player();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const media::PlayerPtr engine = c.open();
        advance(3.1);
        // Paused before the position is read; otherwise playing could move on between this reading
        // and the rendering.
        engine->pause();
        const double at = engine->currentTime().seconds();
        // Well past the start, so a layer stuck on its opening frame cannot pass as the right one.
        ASSERT_GT(at, 2.0);
        media::PlayerLayer* layer = layerIn(*window());
        ASSERT_NE(layer, nullptr);
        // The search covers the whole window, so this makes sure the layer found belongs to the
        // player under test.
        ASSERT_EQ(layer->player(), engine);

        ui::ViewRenderer renderer;
        const ui::Bitmap picture = renderer.renderKeyWindow(1.0);
        // Read after the rendering, because the frame is decoded for the picture.
        ASSERT_TRUE(layer->shownFrame());
        const auto expected = sampleFrameAt(at);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(layer->shownFrame()->bitmap()->bytes() == expected->bitmap()->bytes())
            << "the frame at " << at << " s";
        // Rendering again without the layer shows what the layer itself adds. At scale 1.0 a point
        // is a pixel, so over a quarter of its area must change; the rest may happen to match what
        // lies behind.
        layer->setHidden(true);
        const ui::Bitmap without = renderer.renderKeyWindow(1.0);
        layer->setHidden(false);
        EXPECT_GT(differingPixels(picture, without), static_cast<std::size_t>(layer->width() * layer->height() / 4))
            << "the video area shows the frame";

        // Frees the presenter for the next case. The movie player never sets the fixture's player,
        // and resetting an empty pointer does nothing.
        presenter->dismissViewControllerAnimated(false);
        settle();
        player.reset();
    }
}

TEST_F(PlayerPictureTest, TheLandscapePlayerCentresAFourByThreePictureOnBlack) {
    // A white 4:3 picture: in the 568×320 player it is 427 wide, with black on both sides.
    namespace fs = std::filesystem;
    // The clip lies in the download folder under its id, so one file serves both cases: opened
    // directly as "square" and served over loopback.
    const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
    fs::create_directories(folder);
    const fs::path file = folder / "square.mov";
    // A 160x120 clip of 2 s at 10 frames per second. With -nostdin ffmpeg cannot stop to wait for
    // input, and a failure to run or encode ends the test at the assertion below.
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i color=c=white:s=160x120:r=10:d=2"
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mov \"" +
        file.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    loopback().setScript("/media/square.mov", [file](const testsupport::RecordedRequest& request) {
        return testsupport::mediaFileReply(file, request);
    });
    const std::string online = loopback().baseAddress() + "/media/square.mov";
    const struct Case {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"online",
         [&] {
             // Replaces the reply from SetUp, which points at the sample video, so the play
             // address leads to the white clip.
             service().setReply(kPlayPath, {200, "text/html", R"({"data":{"play_url":")" + online + R"("}})"});
             open(playertest::videos(1), 0);
         }},
        {"downloaded", [&] { open(playertest::localVideos({"square"}), 0, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(itemShown());
        advance(0.5);
        player->player()->pause();
        // The picture alone: every other view of the player hidden.
        ui::View& screen = player->view();
        // Hides just the direct subviews, so the layer has to be one of them; inside a container
        // it would vanish with that container.
        for (const auto& sub : screen.subviews())
            if (sub.get() != layerIn(screen)) sub->setHidden(true);
        ui::ViewRenderer renderer;
        const ui::Bitmap picture = renderer.render(screen, 1.0);
        ASSERT_EQ(picture.width(), 568);
        ASSERT_EQ(picture.height(), 320);
        // Black and white are matched with some slack, since video encoding and colour conversion
        // need not return exactly 0 and 255.
        const auto isBlack = [&](int x, int y) {
            const ui::Rgba p = picture.pixel(x, y);
            return p.r < 8 && p.g < 8 && p.b < 8;
        };
        const auto isWhite = [&](int x, int y) {
            const ui::Rgba p = picture.pixel(x, y);
            return p.r > 240 && p.g > 240 && p.b > 240;
        };
        int left = -1, right = -1;
        // Scans the middle row for the first and last white column. At the full height of 320 a
        // 4:3 picture is 320 * 4 / 3 = 426.7 wide, which leaves about 70 columns on each side.
        for (int x = 0; x < picture.width(); ++x) {
            if (!isWhite(x, 160)) continue;
            if (left < 0) left = x;
            right = x;
        }
        ASSERT_GE(left, 0) << "the picture shows";
        EXPECT_NEAR(right - left + 1, 427, 2);
        EXPECT_NEAR(left, picture.width() - 1 - right, 1) << "centred across";
        for (int y : {0, 160, 319}) {
            EXPECT_TRUE(isWhite(picture.width() / 2, y)) << "top to bottom, row " << y;
            // Samples the outer edge and the middle of both bars. With white from column 70 to 496
            // that is 0, 35, 532 and 567.
            for (int x : {0, left / 2, right + (picture.width() - right) / 2, picture.width() - 1})
                EXPECT_TRUE(isBlack(x, y)) << "black at " << x << "," << y;
        }
        presenter->dismissViewControllerAnimated(false);
        settle();
        player.reset();
    }
}

}  // namespace player_picture_test
