// The console's `check` on the player: its position within its item, an item at its end stopped
// by the next turn, and its time label telling the position.
#include <sstream>
#include <string>

#include "app/AppConsole.h"
#include "platform/media/Player.h"
#include "platform/ui/Label.h"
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

    // Within the seek's turn the item is at its end and still plays; by the next turn it has
    // moved on.
    player->player()->seekToTime(player->player()->currentItem()->duration());
    const std::string out = check();
    EXPECT_EQ(out.rfind("error: check player: at the end of its item (", 0), 0u) << out;
    EXPECT_NE(out.find("it still plays: it neither moved on nor closed"), std::string::npos) << out;
    loop().advance(0.1);
    ASSERT_EQ(player->currentIndex(), 1);
    ASSERT_TRUE(itemShown());
    EXPECT_EQ(check(), "");

    player->panels().currentTimeLabel()->setText("00:42");
    EXPECT_EQ(check().rfind("error: check player: its time label shows \"00:42\" at ", 0), 0u) << check();
    loop().advance(0.5);
    EXPECT_EQ(check(), "") << "the label follows the position again";
}

}  // namespace playertest
