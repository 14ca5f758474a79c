// The console's `check` on the player: its position within its item, an item at its end stopped
// by the next turn, and its time label telling the position.
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/Label.h"
#include "tests/harness/FakeService.h"
#include "tests/harness/MediaFiles.h"
#include "tests/video/PlayerFixture.h"

namespace playertest {

class PlayerCheckTest : public PlayerTest {
protected:
    // The lines of `check` about the player.
    static std::string check() {
        std::ostringstream out;
        AppConsole console(out, [] {});
        console.execute("check");
        std::istringstream in(out.str());
        std::string lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("error: check player: ", 0) == 0) lines += line + "\n";
        return lines;
    }
};

TEST_F(PlayerCheckTest, AnItemLeftPlayingAtItsEndOrALabelBehindThePositionIsReported) {
    storeSample("d1");
    storeSample("d2");
    open(localVideos({"d1", "d2"}), 0, true);
    ASSERT_TRUE(itemShown());
    loop().advance(1.0);
    EXPECT_EQ(check(), "");

    // Within the seek's turn the item is at its end and still plays, its end not yet run: not a
    // fault yet (the label, behind the seek, is). By the next turn it has moved on.
    player->player()->seekToTime(player->player()->currentItem()->duration());
    EXPECT_EQ(check().find("it still plays"), std::string::npos) << check();
    loop().advance(0.1);
    ASSERT_EQ(player->currentIndex(), 1);
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(check(), "");

    player->panels().currentTimeLabel()->setText("00:42");
    EXPECT_EQ(check().rfind("error: check player: its time label shows \"00:42\" at ", 0), 0u) << check();
    loop().advance(0.5);
    EXPECT_EQ(check(), "") << "the label follows the position again";

    // An item the screen does not watch, ended and played again: it stays playing at its end. A
    // later turn that still finds it so reports it.
    const auto stray = media::PlayerItem::playerItemWithURL(player->player()->currentItem()->url());
    player->player()->replaceCurrentItemWithPlayerItem(stray);
    ASSERT_TRUE(runUntil([&] { return stray->isLoadedToEnd(); }, 15.0));
    player->player()->seekToTime(stray->duration());
    loop().advance(0.1);
    player->player()->play();
    ASSERT_GT(player->player()->rate(), 0.0f);
    EXPECT_EQ(check(), "") << "first seen";
    EXPECT_EQ(check(), "") << "the same turn";
    loop().advance(0.1);
    const std::string out = check();
    EXPECT_EQ(out.rfind("error: check player: at the end of its item (", 0), 0u) << out;
    EXPECT_NE(out.find("it still plays: it neither moved on nor closed"), std::string::npos) << out;
}

// The sample whole, then a padding box whose bytes take about three seconds to come: the item has
// every second of its picture but its file is not read to the end, so the player holds at the end.
class HeldAtTheEndTest : public PlayerCheckTest {
protected:
    void playToTheHold() {
        testsupport::FakeReply slowTail{200, "video/quicktime", ""};
        const std::string head =
            testsupport::paddedSampleVideoHead(std::filesystem::file_size(testsupport::sampleVideoPath()) + 8 + 4096);
        slowTail.stream = [this, head](std::size_t sent) -> std::optional<std::string> {
            if (sent == 0) return head;
            loopback().pause(0.05);
            if (sent >= head.size() + 4096) return std::nullopt;
            return std::string(64, '\0');
        };
        loopback().setReply("/media/slow-tail.mov", slowTail);
        service().setReply(
            kPlayPath,
            {200, "text/html", R"({"data":{"play_url":")" + loopback().baseAddress() + R"(/media/slow-tail.mov"}})"});
        open(videos(2), 0);
        waitForReplies();
        const auto loaded = [&] {
            const auto& item = player->player() ? player->player()->currentItem() : nullptr;
            if (!item || item->status() != media::PlayerItem::Status::ReadyToPlay) return false;
            const auto ranges = item->loadedTimeRanges();
            return !ranges.empty() &&
                   ranges.back().start.seconds() + ranges.back().duration.seconds() >= item->duration().seconds();
        };
        ASSERT_TRUE(runUntil(loaded, 15.0));
        ASSERT_FALSE(player->player()->currentItem()->isLoadedToEnd());
        loop().advance(player->player()->currentItem()->duration().seconds() + 1.0);
        ASSERT_GE(position(), player->player()->currentItem()->duration().seconds());
    }
    bool readToTheEnd() {
        return runUntil([&] { return player->currentIndex() == 1 || player->player()->currentItem()->isLoadedToEnd(); },
                        30.0);
    }
};

// Held there while playing, it is not reported; once the file is read to its end the item ends,
// and the next lesson plays.
TEST_F(HeldAtTheEndTest, ItEndsWhenTheFilesEndComes) {
    playToTheHold();
    EXPECT_EQ(check(), "");
    ASSERT_TRUE(readToTheEnd());
    loop().advance(0.1);
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(check(), "");
}

// Paused there while the file's end comes, then played: the item ends, and the next lesson plays.
TEST_F(HeldAtTheEndTest, PausedWhileTheFilesEndComesItEndsWhenPlayed) {
    playToTheHold();
    player->player()->pause();
    ASSERT_TRUE(readToTheEnd());
    loop().advance(0.1);
    ASSERT_EQ(player->currentIndex(), 0);
    player->player()->play();
    loop().advance(0.1);
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_EQ(check(), "");
}

}  // namespace playertest
