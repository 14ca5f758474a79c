// What a turn of the run loop says it changed: within the views its code named, anywhere, or
// nothing on show.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace confined_change_test {

using namespace ui;

class ConfinedChangeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        auto root = std::make_shared<ViewController>();
        window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        banner = std::make_shared<View>(Rect{0, 0, 320, 180});
        holder = std::make_shared<View>(Rect{0, 100, 320, 300});
        holder->addSubview(banner);
        root->view().addSubview(holder);
        endTurn();
        loop().addTurnObserver([this] { areas.push_back(ConfinedChange::turnArea()); });
    }
    // What each turn of `task` (and of what it leaves scheduled) said it changed.
    std::vector<std::optional<std::vector<Rect>>> turnsOf(std::function<void()> task, double span = 0) {
        areas.clear();
        loop().post(std::move(task));
        loop().advance(span);
        return areas;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> holder, banner;
    std::vector<std::optional<std::vector<Rect>>> areas;
};

TEST_F(ConfinedChangeTest, ATurnSaysItChangedWithinItsViewsAnywhereOrNothingOnShow) {
    const Rect inWindow{0, 100, 320, 180};
    // Confined: the view's rectangle in the window, where it was and where it went.
    auto turns = turnsOf([&] {
        const ConfinedChange confined(banner);
        banner->setBackgroundColor(Color::whiteColor());
        banner->setTop(20);
    });
    ASSERT_FALSE(turns.empty());
    ASSERT_TRUE(turns.front().has_value());
    EXPECT_EQ(*turns.front(), (std::vector<Rect>{inWindow, inWindow.offset(0, 20)}));
    banner->setTop(0);

    // Not confined: anything may have changed.
    turns = turnsOf([&] { banner->setBackgroundColor(Color::black()); });
    ASSERT_FALSE(turns.empty());
    EXPECT_FALSE(turns.front().has_value());

    // A view out of the window changes nothing on show; the same for a scope of no view.
    holder->removeFromSuperview();
    endTurn();
    turns = turnsOf([&] {
        const ConfinedChange confined(banner);
        banner->setNeedsLayout();
    });
    ASSERT_FALSE(turns.empty());
    ASSERT_TRUE(turns.front().has_value());
    EXPECT_TRUE(turns.front()->empty());
    turns = turnsOf([] { const ConfinedChange nothing(nullptr); });
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns.front(), std::vector<Rect>{});
}

// The banner's case: a scroll animated from a confined turn ends in a turn confined to the same
// view, and the turn that wakes the loop for the layout pass it marked says it changed nothing. A
// scope of motions only says its own turn changed nothing on show.
TEST_F(ConfinedChangeTest, AMotionBegunConfinedEndsConfinedAndTheLayoutWakeChangesNothing) {
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 180});
    pages->setContentSize({960, 180});
    banner->addSubview(pages);
    endTurn();
    const std::vector<Rect> bannerArea{{0, 100, 320, 180}, {0, 100, 320, 180}};
    for (const bool motionsOnly : {false, true}) {
        SCOPED_TRACE(motionsOnly ? "motions only" : "confined");
        const Point to{pages->contentOffset().x + 320, 0};
        const auto turns = turnsOf(
            [&] {
                std::optional<ConfinedChange> confined;
                if (motionsOnly)
                    confined.emplace(banner, ConfinedChange::MotionsOnly{});
                else
                    confined.emplace(banner);
                pages->setContentOffset(to, true);
            },
            ScrollView::kScrollAnimationDuration + 0.1);
        EXPECT_EQ(pages->contentOffset(), to);
        ASSERT_GE(turns.size(), 2u);
        EXPECT_EQ(turns.front(), motionsOnly ? std::vector<Rect>{} : bannerArea) << "the turn that began the scroll";
        int ends = 0;
        for (std::size_t i = 1; i < turns.size(); ++i) {
            ASSERT_TRUE(turns[i].has_value()) << "turn " << i << " may have changed anything";
            if (!turns[i]->empty()) {
                EXPECT_EQ(*turns[i], bannerArea);
                ++ends;
            }
        }
        EXPECT_EQ(ends, 1) << "the scroll's end";
    }
}

}  // namespace confined_change_test
