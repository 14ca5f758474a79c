/*
 * Checks how the blocks given to an alert are stored on it and run when it is dismissed. One test
 * walks a table of button layouts, shows an alert for each, taps a button by its title and
 * compares which block ran and with what number. The other follows the blocks' lifetime: absent,
 * replaced, called directly and released. Alerts go on a shared list that outlives a test, so the
 * fixture resets process state on both sides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/AlertView.h"
#include "shell/Block.h"

namespace block_alert_test {

using Strings = std::vector<std::string>;

class BlockAlertTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::ProcessState::resetAll(); }
    void TearDown() override { foundation::ProcessState::resetAll(); }
};

TEST_F(BlockAlertTest, CancelRunsTheCancelBlockAndOtherButtonsTheirPositionAmongTheOthers) {
    struct Case {
        std::optional<std::string> cancel;
        Strings others;
        std::string tapped;
        Strings buttons;  // as the alert shows them
        int cancels;
        // What the dismiss block receives, counted without the cancel button. With 取消 at button
        // index 0, tapping B at index 2 must give 1; with no cancel button, B is at index 1 and
        // still gives 1.
        std::vector<std::int32_t> positions;
    };
    const Case cases[] = {
        {"取消", {"A", "B"}, "取消", {"取消", "A", "B"}, 1, {}}, {"取消", {"A", "B"}, "A", {"取消", "A", "B"}, 0, {0}},
        {"取消", {"A", "B"}, "B", {"取消", "A", "B"}, 0, {1}},   {std::nullopt, {"A", "B"}, "A", {"A", "B"}, 0, {0}},
        {std::nullopt, {"A", "B"}, "B", {"A", "B"}, 0, {1}},     {"以后再说", {}, "以后再说", {"以后再说"}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancel.value_or("(no cancel)") + " / " + c.tapped);
        int cancels = 0;
        std::vector<std::int32_t> positions;
        // Held weakly on purpose: the returned pointer dies with this statement, so a live alert
        // afterwards proves that the alert list owns it.
        std::weak_ptr<ui::AlertView> shown = Block::alertViewWithTitle(
            "提示", "确定删除吗?", c.cancel, c.others, [&](std::int32_t i) { positions.push_back(i); },
            [&] { ++cancels; });

        // Shown, and kept by nobody but the screen's alert list.
        ASSERT_FALSE(shown.expired());
        ASSERT_EQ(ui::AlertCenter::shared().topAlert(), shown.lock().get());
        const auto alert = shown.lock();
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "确定删除吗?");
        Strings buttons;
        for (std::int64_t i = 0; i < alert->numberOfButtons(); ++i) buttons.push_back(alert->buttonTitleAtIndex(i));
        EXPECT_EQ(buttons, c.buttons);

        EXPECT_TRUE(alert->tapButton(c.tapped));
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(ui::AlertCenter::shared().topAlert(), nullptr);
    }
}

TEST_F(BlockAlertTest, BlocksAreOptionalReplaceableAndReleasedWithTheAlert) {
    // No blocks: dismissing runs nothing.
    auto bare = Block::alertViewWithTitle("", "", "取消", {"好"}, {}, {});
    EXPECT_FALSE(Block::dismissBlock(*bare));
    EXPECT_FALSE(Block::cancelBlock(*bare));
    EXPECT_TRUE(bare->tapButton("好"));

    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watched = sentinel;
    std::vector<std::string> heard;
    auto alert = Block::alertViewWithTitle(
        "", "", "取消", {"A"}, [&heard, sentinel](std::int32_t i) { heard.push_back("first " + std::to_string(i)); },
        [&heard, sentinel] { heard.push_back("cancel"); });
    // From here only the two blocks' captures keep the int alive, so the weak pointer tells
    // whether a block still exists.
    sentinel.reset();

    // A block set later replaces the stored one; the getters hand out what is stored.
    Block::setDismissBlock(*alert, [&heard](std::int32_t i) { heard.push_back("second " + std::to_string(i)); });
    // The getter's result is called directly, so 7 arrives as given, with no shift for the cancel
    // button.
    Block::dismissBlock (*alert)(7);
    EXPECT_EQ(heard, Strings{"second 7"});
    heard.clear();

    // Dismissed from code with an index that names no button: nothing runs.
    alert->dismissWithClickedButtonIndex(5, true);
    EXPECT_TRUE(heard.empty());

    // Index 0 is the cancel button here, so calling the handler by hand runs the cancel block.
    Block::alertView(*alert, 0);
    EXPECT_EQ(heard, Strings{"cancel"});
    EXPECT_FALSE(watched.expired()) << "the cancel block is still stored on the alert";
    alert.reset();
    EXPECT_TRUE(watched.expired()) << "the blocks go with the alert";
}

}  // namespace block_alert_test
