// The first-launch tutorial: shown once over the home page, its pictures, and the drag that
// leaves it.
#include "browse/RecommendViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ImageView.h"
#include "shell/TutorialViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace tutorial_test {

// Works on the navigation stack of the first tab, where a launch puts the tutorial above the home
// page.
class TutorialTest : public AppTest {
protected:
    // Gives null when another controller is on top, which is how the tests see that the tutorial
    // has left.
    TutorialViewController* tutorial() const {
        return dynamic_cast<TutorialViewController*>(stack(0)->topViewController());
    }
    // Drags the pictures so that the content offset ends at `x`, then lifts the finger.
    void dragTo(double x) {
        auto& scroll = *tutorial()->scrollView();
        scroll.beginDragging();
        // The finger moves against the content: going from offset 0 to 320 takes a drag of -320.
        scroll.dragBy({-(x - scroll.contentOffset().x), 0});
        // A failure here returns from this helper alone, before the finger is lifted; the calling
        // test goes on.
        ASSERT_EQ(scroll.contentOffset().x, x);
        scroll.endDragging();
    }
    std::vector<std::string> pictureNames() const {
        std::vector<std::string> names;
        for (const auto& view : tutorial()->scrollView()->subviewsOfType<ui::ImageView>())
            names.push_back(view->image() ? view->image()->name() : "");
        return names;
    }
};

TEST_F(TutorialTest, ShownOnceOverTheHomePage) {
    launchToRoot();
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u);
    EXPECT_FALSE(defaults().boolForKey(IsFirstLaunchKey));
    // A missing flag could also read as false, so this makes sure that the value was really
    // stored.
    EXPECT_TRUE(defaults().hasOwnValue(IsFirstLaunchKey));
    EXPECT_TRUE(stack(0)->isNavigationBarHidden());
    EXPECT_TRUE(tabs()->tabBar().isHidden());
    EXPECT_EQ(tutorial()->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(pictureNames(), (std::vector<std::string>{"tutorial_1", "tutorial_4"}));
    auto& scroll = *tutorial()->scrollView();
    EXPECT_TRUE(scroll.isPagingEnabled());
    // Two pages of 320 points; the height of zero leaves nothing to scroll vertically.
    EXPECT_EQ(scroll.contentSize(), (ui::Size{640, 0}));
    EXPECT_EQ(scroll.subviews().at(1)->frame().x, 320);

    // A later launch on the same device shows no tutorial.
    ui::Application::shared().resetShared();
    launchToRoot();
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_EQ(tutorial(), nullptr);
}

TEST_F(TutorialTest, DragPastTheLastPictureReturnsToTheHomePage) {
    launchToRoot();
    ASSERT_NE(tutorial(), nullptr);
    // The last picture rests at 320. Lifting the finger at 370 still stays, and 371 is the first
    // whole offset that leaves.
    for (double x : {0.0, 320.0, 370.0}) {
        dragTo(x);
        settle();
        ASSERT_NE(tutorial(), nullptr) << x;
    }
    dragTo(371);
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    EXPECT_FALSE(stack(0)->isNavigationBarHidden()) << "the home page shows its navigation bar again";
    EXPECT_FALSE(tabs()->tabBar().isHidden());
}

TEST_F(TutorialTest, WiderScreensLeaveAfter460) {
    // The screen size has to be set before the launch that builds the tutorial for it.
    foundation::Screen::setBounds({375, 667});
    launchToRoot();
    ASSERT_NE(tutorial(), nullptr);
    // The last picture now rests at 375, and the limit is again exclusive: 460 stays and 461
    // leaves.
    dragTo(460);
    settle();
    ASSERT_NE(tutorial(), nullptr);
    dragTo(461);
    EXPECT_EQ(tutorial(), nullptr);
}

TEST_F(TutorialTest, ShortScreensShowThe480Pictures) {
    foundation::Screen::setBounds({320, 480});
    launchToRoot();
    ASSERT_NE(tutorial(), nullptr);
    // A screen 480 points high gets pictures of its own, with the suffix in their names.
    EXPECT_EQ(pictureNames(), (std::vector<std::string>{"tutorial_1_480", "tutorial_4_480"}));
}

}  // namespace tutorial_test
}  // namespace apptest
