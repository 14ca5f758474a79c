// Where the desktop window goes: within the display's usable area with its frame, shrunk to fit
// keeping its proportions, moved the least.
#include <gtest/gtest.h>

#include "platform/ui/window/WindowFrame.h"

namespace window_frame_test {

using namespace ui::window_frame;

TEST(WindowFrameTest, TheWindowWithItsFrameFitsTheUsableArea) {
    // The first number is the top border, the title bar's 20; the other three sides take 2 each.
    const Borders titled{20, 2, 2, 2};
    struct Case {
        const char* what;
        Box usable;
        Borders borders;
        // Both boxes leave the frame out, so a titled window's top edge is never placed less than
        // 20 below the usable top.
        Box wanted, placed;
    };
    // Halved: 800 - 20 - 2 leaves 778 of the 1556 wanted, so the width halves too. Past the right:
    // x is 1000 - 2 - 300 = 698.
    const Case cases[] = {
        {"already within: kept", {0, 0, 1000, 800}, titled, {100, 100, 300, 500}, {100, 100, 300, 500}},
        {"taller than the screen: halved, its title bar at the top",
         {0, 0, 1000, 800},
         titled,
         {100, 0, 400, 1556},
         {100, 20, 200, 778}},
        {"its title bar above the screen: moved down",
         {0, 0, 1000, 800},
         titled,
         {100, 0, 300, 500},
         {100, 20, 300, 500}},
        {"past the right and the bottom", {0, 0, 1000, 800}, titled, {900, 700, 300, 500}, {698, 298, 300, 500}},
        {"below a panel at the top", {0, 30, 1000, 770}, titled, {100, 10, 300, 500}, {100, 50, 300, 500}},
        {"no window manager: the screen whole", {0, 0, 1000, 800}, {}, {0, 0, 1000, 800}, {0, 0, 1000, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fit(c.usable, c.borders, c.wanted), c.placed);
    }
    // The framed size is 304 × 522: x is (1000 - 304) / 2 + 2 = 350, y is (800 - 522) / 2 + 20 =
    // 159.
    EXPECT_EQ(centred({0, 0, 1000, 800}, titled, 300, 500), (Box{350, 159, 300, 500})) << "frame and all centred";
    EXPECT_EQ(centred({0, 0, 1000, 800}, titled, 400, 1556), (Box{400, 20, 200, 778})) << "shrunk first";
}

}  // namespace window_frame_test
