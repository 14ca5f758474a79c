// Pictures of the players: the video area shows the frame at the player's position (the online
// landscape player, a downloaded video's playback and the movie player), decoded for the picture.
#include <functional>

#include "platform/media/ImageGenerator.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/media/PlayerLayer.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/video/PlayerFixture.h"
#include "video/NativeMoviePlayerViewController.h"

namespace player_picture_test {

using playertest::PlayerTest;

class PlayerPictureTest : public PlayerTest {
protected:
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
        generator->requestedTimeToleranceBefore = media::Time::zero();
        generator->requestedTimeToleranceAfter = media::Time::zero();
        auto frame = generator->copyCGImageAtTime(media::Time::withSeconds(seconds, 600), nullptr);
        return frame.ok() ? frame.value() : nullptr;
    }
    static std::size_t differingPixels(const ui::Bitmap& a, const ui::Bitmap& b) {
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
        engine->pause();
        const double at = engine->currentTime().seconds();
        ASSERT_GT(at, 2.0);
        media::PlayerLayer* layer = layerIn(*window());
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->player(), engine);

        ui::ViewRenderer renderer;
        const ui::Bitmap picture = renderer.renderKeyWindow(1.0);
        ASSERT_TRUE(layer->shownFrame());
        const auto expected = sampleFrameAt(at);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(layer->shownFrame()->bitmap()->bytes() == expected->bitmap()->bytes())
            << "the frame at " << at << " s";
        layer->setHidden(true);
        const ui::Bitmap without = renderer.renderKeyWindow(1.0);
        layer->setHidden(false);
        EXPECT_GT(differingPixels(picture, without), static_cast<std::size_t>(layer->width() * layer->height() / 4))
            << "the video area shows the frame";

        presenter->dismissViewControllerAnimated(false);
        settle();
        player.reset();
    }
}

}  // namespace player_picture_test
