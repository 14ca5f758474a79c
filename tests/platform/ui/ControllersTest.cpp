/*
 * Checks the container controllers, modal presentation, status bar, orientation and application
 * life cycle by the order of the events that screens receive. Screens made by the fixture write to
 * one shared log, which the tests empty and compare after each step. Animated transitions send
 * their "will" events at once and their "did" events after the run loop has advanced by the
 * transition's duration, so many checks come in pairs around an advance. Changes without animation
 * send the whole sequence inside the call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"

namespace controllers_test {

using namespace ui;
using namespace windowtest;

// Gives the screens of a test one common log, so the order of events between different screens can
// be compared, not just the order within one. A "+" after an event marks an animated change.
class ControllersTest : public UiTest {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<LogVC> make(const std::string& name) { return std::make_shared<LogVC>(name, log); }
    // Empties the log as it returns it, so a check covers just the events since the previous call.
    // Tests also call it without using the result, to drop the events of their set-up.
    Log take() {
        Log out = *log;
        log->clear();
        return out;
    }
};

TEST_F(ControllersTest, WindowRootAppearsWhenShownAndReplacementRunsThePlatformOrder) {
    auto a = make("A");
    auto window = std::make_shared<Window>();
    window->setRootViewController(a);
    EXPECT_EQ(take(), (Log{"A load"})) << "a hidden window's root loads but does not appear";
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"A willAppear", "A didAppear"}));
    EXPECT_EQ(a->view().frame(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(a->view().superview(), window.get());

    auto b = make("B");
    window->setRootViewController(b);
    // The new root loads before the old one is told anything. Both "will" events then come before
    // either "did" event, with the leaving screen first in each pair.
    EXPECT_EQ(take(), (Log{"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(a->view().superview(), nullptr);
    EXPECT_EQ(Application::shared().keyWindow(), window.get());
    EXPECT_EQ(Application::shared().windows().back(), window.get());
}

TEST_F(ControllersTest, RootLoadsInsideItsNavigationControllerAndPushPopRunInOrder) {
    auto root = make("R");
    std::size_t stackAtLoad = 0;
    NavigationController* navAtLoad = nullptr;
    // Runs while the root's view is loading and notes what the screen can see at that moment. The
    // null check keeps a missing navigation controller from crashing the test; the comparisons
    // below then report it.
    root->onLoad = [&](LogVC& vc) {
        navAtLoad = vc.navigationController();
        stackAtLoad = navAtLoad ? navAtLoad->viewControllers().size() : 0;
    };
    auto nav = std::make_shared<NavigationController>(root);
    EXPECT_FALSE(root->isViewLoaded()) << "making the stack loads nothing";
    auto window = showInWindow(nav);
    EXPECT_EQ(take(), (Log{"R load", "R willAppear", "R didAppear"}));
    EXPECT_EQ(navAtLoad, nav.get());
    EXPECT_EQ(stackAtLoad, 1u);

    auto b = make("B");
    nav->pushViewController(b, true);
    // Just the first half of the push: the new screen loads and both screens hear "will". The
    // "did" events wait for the advance below, after which the root's view is out of the
    // hierarchy.
    EXPECT_EQ(take(), (Log{"B load", "R willDisappear+", "B willAppear+"}));
    EXPECT_TRUE(b->isMovingToParentViewController());
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"R didDisappear+", "B didAppear+"}));
    EXPECT_EQ(root->view().superview(), nullptr);
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(nav->navigationBar().backButton()->currentTitle(), "返回") << "the root has no title";

    auto popped = nav->popViewControllerAnimated(false);
    EXPECT_EQ(popped, b);
    // Without animation the whole pop runs inside the call, so no advance is needed and the events
    // carry no "+".
    EXPECT_EQ(take(), (Log{"B willDisappear", "R willAppear", "B didDisappear", "R didAppear"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    // The refused pop returns null and sends no events, even though animation was asked for.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllersTest, APushFromViewDidLoadShowsOnlyTheFinalTopAndBackReturns) {
    auto root = make("R");
    auto tutorial = make("T");
    // Pushes a second screen while the first is still loading. The log then shows the root loading
    // but never appearing: the window goes straight to the tutorial, with the root beneath it in
    // the stack.
    root->onLoad = [&](LogVC& vc) { vc.navigationController()->pushViewController(tutorial, false); };
    root->setTitle("推荐");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    EXPECT_EQ(take(), (Log{"R load", "T load", "T willAppear", "T didAppear"}));
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(tutorial->view().superview(), &nav->view());
    EXPECT_EQ(root->view().superview(), nullptr);

    EXPECT_EQ(nav->navigationBar().backButton()->currentTitle(), "推荐");
    EXPECT_TRUE(nav->tapBackButton());
    // The back button asks the screen first and starts the animated pop after it agrees. The root,
    // which has not appeared so far, now gets its first appearance events.
    EXPECT_EQ(take(), (Log{"T shouldPop", "T willDisappear+", "R willAppear+"}));
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"T didDisappear+", "R didAppear+"}));
    EXPECT_FALSE(nav->tapBackButton()) << "no back button on the root";
}

TEST_F(ControllersTest, BackButtonInterceptionKeepsTheScreenOnlyForUserPops) {
    auto root = make("R");
    auto editor = make("E");
    editor->allowPop = false;
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    nav->pushViewController(editor, false);
    take();
    // The result is true because there was a button to tap, not because the screen left: the
    // editor is asked, refuses, and stays on top.
    EXPECT_TRUE(nav->tapBackButton());
    EXPECT_EQ(take(), (Log{"E shouldPop"}));
    EXPECT_EQ(nav->topViewController(), editor.get());

    nav->popViewControllerAnimated(false);  // code may always pop
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(ControllersTest, PopToRootAndSetViewControllersDetachTheRest) {
    auto r = make("R"), a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(r);
    auto window = showInWindow(nav);
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(true);
    // The removed screens come back in stack order, lowest first, not in the order in which they
    // would have been popped.
    EXPECT_EQ(popped, (std::vector<ViewControllerPtr>{a, b}));
    EXPECT_EQ(take(), (Log{"B willDisappear+", "R willAppear+"})) << "the middle screen hears nothing";
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"B didDisappear+", "R didAppear+"}));
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(b->parentViewController(), nullptr);

    nav->pushViewController(r, false);  // already in the stack: refused
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A push during a running animation finishes the animation first.
    nav->pushViewController(a, true);
    nav->pushViewController(b, true);
    // No time passes between the two pushes, yet the first one's "did" events are here: the second
    // push completes the first before it starts. Otherwise A would be told it disappears before it
    // had finished appearing.
    EXPECT_EQ(take(), (Log{"R willDisappear+", "A willAppear+", "R didDisappear+", "A didAppear+", "A willDisappear+",
                           "B willAppear+"}));
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A didDisappear+", "B didAppear+"}));
}

TEST_F(ControllersTest, TabTapsGoThroughTheDelegateAndSwitchAppearance) {
    // Records both delegate calls in one list to show their order. `didSelectViewController` notes
    // the index the tab controller reports at that moment, so "did 1" also proves that the
    // selection has changed before the delegate hears of it.
    struct Delegate : TabBarControllerDelegate {
        Log calls;
        bool allow = true;
        bool shouldSelectViewController(TabBarController&, ViewController& c) override {
            calls.push_back("should " + c.className());
            return allow;
        }
        void didSelectViewController(TabBarController& tab, ViewController&) override {
            calls.push_back("did " + std::to_string(tab.selectedIndex()));
        }
    };
    auto home = make("H"), category = make("C");
    home->setTabBarItem(std::make_shared<TabBarItem>("推荐", nullptr, nullptr));
    category->setTabBarItem(std::make_shared<TabBarItem>("分类", nullptr, nullptr));
    auto nav0 = std::make_shared<NavigationController>(home);
    auto nav1 = std::make_shared<NavigationController>(category);
    auto tab = std::make_shared<TabBarController>();
    auto delegate = std::make_shared<Delegate>();
    tab->setDelegate(delegate);
    tab->setViewControllers({nav0, nav1});
    auto window = showInWindow(tab);
    EXPECT_EQ(take(), (Log{"H load", "H willAppear", "H didAppear"}));
    EXPECT_FALSE(category->isViewLoaded()) << "only the selected tab loads";
    EXPECT_EQ(tab->tabBar().buttonAt(1)->titleLabel().text(), "分类") << "a navigation tab shows its root's item";

    delegate->allow = false;
    // The tap itself counts as made, so the result is true even though the delegate refuses. The
    // refusal shows in the missing "did" call, the unchanged index and the silent screens.
    EXPECT_TRUE(tab->tapTab(1));
    // The delegate is handed the tab's own controller, here the navigation controller around the
    // screen, and not the screen inside it.
    EXPECT_EQ(delegate->calls, (Log{"should NavigationController"}));
    EXPECT_EQ(tab->selectedIndex(), 0u);
    EXPECT_TRUE(take().empty());

    delegate->allow = true;
    delegate->calls.clear();
    EXPECT_TRUE(tab->tapTab(1));
    EXPECT_EQ(delegate->calls, (Log{"should NavigationController", "did 1"}));
    // The second tab's screen loads here, on its first selection. When the tab is left and chosen
    // again later, no further load is expected.
    EXPECT_EQ(take(), (Log{"C load", "H willDisappear", "C willAppear", "H didDisappear", "C didAppear"}));
    EXPECT_TRUE(tab->tabBar().buttonAt(1)->isSelected());
    EXPECT_FALSE(tab->tabBar().buttonAt(0)->isSelected());

    // From code: nobody is asked.
    delegate->calls.clear();
    tab->setSelectedIndex(0);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(take(), (Log{"C willDisappear", "H willAppear", "C didDisappear", "H didAppear"}));

    // Tapping the selected tab pops its stack to the root.
    nav0->pushViewController(make("P"), false);
    take();
    // The delegate is asked and told even though the index stays 0. The pop that follows is
    // animated, hence the advance before the log is read.
    EXPECT_TRUE(tab->tapTab(0));
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"P willDisappear+", "H willAppear+", "P didDisappear+", "H didAppear+"}));
    EXPECT_EQ(delegate->calls, (Log{"should NavigationController", "did 0"}));

    tab->tabBar().setHidden(true);
    EXPECT_FALSE(tab->tapTab(1)) << "a hidden tab bar cannot be tapped";
}

TEST_F(ControllersTest, AWindowTakesNoTouchesWhileATransitionRuns) {
    auto root = make("R");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    auto pushed = make("P");
    auto modal = make("M");
    struct Case {
        const char* transition;
        std::function<void()> start;
        double duration;
    };
    // The order matters, as each case starts from what the one before left: the pop removes the
    // pushed screen, and the dismissal needs the modal screen to be presented.
    const Case cases[] = {
        {"push", [&] { nav->pushViewController(pushed, true); }, NavigationController::kTransitionDuration},
        {"pop", [&] { nav->popViewControllerAnimated(true); }, NavigationController::kTransitionDuration},
        {"presentation", [&] { nav->presentViewController(modal, true); }, ViewController::kModalTransitionDuration},
        {"dismissal", [&] { modal->dismissViewControllerAnimated(true); }, ViewController::kModalTransitionDuration},
    };
    const Point middle{160, 300};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transition);
        c.start();
        EXPECT_TRUE(ViewController::isTransitionRunning());
        // The tap is made before the loop advances, while the transition is still at its start.
        // The same tap after the full duration has to find a view again.
        EXPECT_EQ(tapAt(*window, middle), nullptr) << "the touch is dropped";
        loop().advance(c.duration);
        EXPECT_FALSE(ViewController::isTransitionRunning());
        EXPECT_NE(tapAt(*window, middle), nullptr);
    }
    nav->pushViewController(make("Q"), false);
    EXPECT_FALSE(ViewController::isTransitionRunning()) << "a change without animation";
}

TEST_F(ControllersTest, TheTabBarComesBackAtItsHeightWhenTheScreenChangesAndScrollViewsEndAboveIt) {
    auto home = make("H"), category = make("C");
    // As tall as the window, so its lower end lies under whatever bar is at the bottom. It is
    // created outside the screen's load so that the test can read its insets throughout.
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    list->setContentSize({320, 1000});
    home->onLoad = [&](ViewController& vc) { vc.view().addSubview(list); };
    auto nav0 = std::make_shared<NavigationController>(home);
    // Takes the top bar away, so the insets and offsets checked below depend on the bottom bars
    // alone.
    nav0->setNavigationBarHidden(true);
    auto tab = std::make_shared<TabBarController>();
    tab->setViewControllers({nav0, std::make_shared<NavigationController>(category)});
    auto window = showInWindow(tab);
    window->layoutIfNeeded();
    TabBar& bar = tab->tabBar();
    EXPECT_TRUE(tab->isTabBarOnShow());
    // The translucent bar lies over the list's last 49 points: its content ends above the bar.
    EXPECT_EQ(list->contentInset().bottom, 49);
    EXPECT_EQ(list->maxContentOffset(), (Point{0, 1000 + 49 - 568}));
    // Scrolls to the very end, 1000 + 49 − 568 = 481. Once the bar is gone the furthest offset is
    // 432, so the list would show empty space if its offset were not pulled back.
    list->setContentOffset(list->maxContentOffset());

    // A screen in edit mode hides the bar at height 0: the list no longer makes room for it.
    bar.setHeight(0);
    bar.setHidden(true);
    window->layoutIfNeeded();
    EXPECT_FALSE(tab->isTabBarOnShow());
    EXPECT_EQ(list->contentInset().bottom, 0);
    EXPECT_EQ(list->contentOffset(), (Point{0, 1000 - 568})) << "brought back within the content";

    struct Case {
        const char* road;
        std::function<void()> go;
    };
    const Case cases[] = {
        {"a push", [&] { nav0->pushViewController(make("P"), false); }},
        {"a pop", [&] { nav0->popViewControllerAnimated(false); }},
        {"a tab change", [&] { tab->setSelectedIndex(1); }},
    };
    // The cases build on one another: the pop removes the screen just pushed, and the tab change
    // starts from the first tab. Before each one the height is set to 0 again, so each road has to
    // restore the 49 points by itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        bar.setHeight(0);
        c.go();
        // Checks the frame alone. Whether the bar is hidden is a separate setting, which the test
        // clears itself after the loop.
        EXPECT_EQ(bar.frame(), (Rect{0, 568 - 49, 320, 49}));
    }
    // Returns to the tab that holds the list, since the last case left the other one selected.
    tab->setSelectedIndex(0);
    bar.setHidden(false);
    window->layoutIfNeeded();
    EXPECT_EQ(list->contentInset().bottom, 49);
    EXPECT_TRUE(tab->tapTab(1)) << "the bar takes touches again";

    // A navigation controller's toolbar on show: the list ends above it, the higher bar.
    tab->setSelectedIndex(0);
    nav0->setToolbarHidden(false);
    window->layoutIfNeeded();
    // The inset follows the higher of the two bars and not their sum, which would be 49 + 44 = 93.
    // With the tab bar hidden, the toolbar's own height counts.
    EXPECT_EQ(list->contentInset().bottom, 49) << "the tab bar lies over the toolbar";
    bar.setHidden(true);
    window->layoutIfNeeded();
    EXPECT_EQ(list->contentInset().bottom, Toolbar::kHeight);
    nav0->setToolbarHidden(true);
    bar.setHidden(false);

    // A list that ends above the bar needs no room for it.
    tab->setSelectedIndex(0);
    // The list now ends at 500, above the bar's top at 568 − 49 = 519. Nothing is covered, so the
    // inset has to drop to 0 although the bar is on show.
    list->setFrame({0, 0, 320, 500});
    // Marks the controller's view so that the next line runs a layout pass over it with the list's
    // new frame.
    nav0->view().setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(list->contentInset().bottom, 0);
}

TEST_F(ControllersTest, ModalPresentAndDismissWithNestingAndRefusal) {
    auto root = make("R");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    take();

    auto login = make("L");
    auto loginNav = std::make_shared<NavigationController>(login);
    bool presented = false;
    // The call is made on the screen inside the stack, but the navigation controller does the
    // presenting: its whole view is covered and it is named as the presenter. The completion waits
    // for the end of the animation.
    root->presentViewController(loginNav, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"L load", "R willDisappear+", "L willAppear+"}));
    EXPECT_EQ(loginNav->view().frame(), window->bounds());
    EXPECT_FALSE(presented);
    loop().advance(ViewController::kModalTransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"R didDisappear+", "L didAppear+"}));
    EXPECT_EQ(nav->view().superview(), nullptr) << "the covered view leaves the window";
    // The inner screen reports the presented controller as well, although its navigation
    // controller is the one that presents it.
    EXPECT_EQ(root->presentedViewController(), loginNav.get());
    EXPECT_EQ(login->presentingViewController(), nav.get());

    // The context already presents: refused, completion not run.
    bool second = false;
    // Asked through the root, but the navigation controller above it is already presenting. The
    // earlier presentation stays in place.
    root->presentViewController(make("X"), false, [&] { second = true; });
    EXPECT_FALSE(second);
    EXPECT_EQ(nav->presentedViewController(), loginNav.get());

    // Nested: the login screen presents the registration screen.
    auto reg = make("G");
    login->presentViewController(reg, false);
    EXPECT_EQ(take(), (Log{"G load", "L willDisappear", "G willAppear", "L didDisappear", "G didAppear"}));
    // The same rule one level up: the login screen asks, and the navigation controller around it
    // becomes the presenter.
    EXPECT_EQ(reg->presentingViewController(), loginNav.get());

    // Dismissing from the bottom takes the whole chain away; only the visible ends appear.
    bool dismissed = false;
    root->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    // The login screen is silent, because it already disappeared when the registration screen
    // covered it. Just the topmost screen and the one uncovered get events.
    EXPECT_EQ(take(), (Log{"G willDisappear+", "R willAppear+"}));
    loop().advance(ViewController::kModalTransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"G didDisappear+", "R didAppear+"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(reg->presentingViewController(), nullptr);
    EXPECT_EQ(nav->view().superview(), window.get());
    // The root's view is the window's sole child again, so neither presented view was left behind.
    EXPECT_EQ(window->subviews().size(), 1u);

    // A presented screen dismisses itself.
    auto player = make("P");
    root->presentViewController(player, false);
    // Called on the presented screen itself, with nothing presented on top of it, so it removes
    // that screen. Neither call is animated, so both full sequences are in the log at once.
    player->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (Log{"P load", "R willDisappear", "P willAppear", "R didDisappear", "P didAppear",
                           "P willDisappear", "R willAppear", "P didDisappear", "R didAppear"}));
}

// A call that first ends the running transition can end its own screen's last owner: a popping
// screen is held only by its pop, a dismissed stack only by its dismissal. The call keeps its
// screen to its end (a late reply calls it through a plain pointer), and the screen, off the
// window, shows nothing and then goes.
TEST_F(ControllersTest, AScreenWhoseTransitionEndsItsLastOwnerOutlivesTheCall) {
    struct Case {
        const char* name;
        bool dismissedStack;  // else a screen popped off the window's stack
        std::function<void(ViewController&, ViewControllerPtr)> call;
    };
    // Each call starts or ends something while a transition is running. The first two act on a
    // screen being popped, the last two on a stack being dismissed, and they cover present,
    // dismiss and push.
    const std::vector<Case> cases = {
        {"a present on a popping screen", false,
         [](ViewController& s, ViewControllerPtr x) { s.presentViewController(std::move(x), true); }},
        {"a dismissal from a popping screen", false,
         [](ViewController& s, ViewControllerPtr) { s.dismissViewControllerAnimated(true); }},
        {"a push on a dismissed stack", true,
         [](ViewController& s, ViewControllerPtr x) {
             s.navigationController()->pushViewController(std::move(x), true);
         }},
        {"a present from a dismissed stack", true,
         [](ViewController& s, ViewControllerPtr x) { s.presentViewController(std::move(x), true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = make("R");
        auto nav = std::make_shared<NavigationController>(root);
        auto window = showInWindow(nav);
        auto screen = make("S");
        if (c.dismissedStack) {
            // The navigation controller is a temporary, so the test keeps no owner of it. Once the
            // animated dismissal begins, the transition is what keeps the stack and its screen
            // alive.
            root->presentViewController(std::make_shared<NavigationController>(screen), false);
            root->dismissViewControllerAnimated(true);
        } else {
            nav->pushViewController(screen, false);
            nav->popViewControllerAnimated(true);
        }
        // A weak pointer tells whether the screen still exists without keeping it alive. The plain
        // pointer is for the call itself, made after the test has given up its own reference.
        std::weak_ptr<ViewController> gone = screen;
        ViewController* raw = screen.get();
        screen.reset();
        ASSERT_FALSE(gone.expired()) << "the transition holds the screen";
        auto x = make("X");
        std::weak_ptr<ViewController> xGone = x;
        take();
        // `x` is moved in, so the test is no longer an owner of that screen either. If it kept a
        // reference, the expiry check below could not succeed.
        c.call(*raw, std::move(x));
        // Covers the length of a modal and a navigation transition together, so whichever kind the
        // case leaves running has ended before the checks.
        loop().advance(ViewController::kModalTransitionDuration + NavigationController::kTransitionDuration);
        EXPECT_TRUE(gone.expired()) << "the screen goes once the call has ended";
        EXPECT_TRUE(xGone.expired()) << "what it was to show goes with it";
        EXPECT_EQ(nav->topViewController(), root.get());
        EXPECT_EQ(root->presentedViewController(), nullptr);
        ASSERT_EQ(window->subviews().size(), 1u);
        EXPECT_EQ(window->subviews()[0].get(), &nav->view());
        EXPECT_EQ(root->view().window(), window.get());
        // The screen may have left other lines in the log; what it must not have is an appearance.
        // The capital A matters: "Appear" matches "willAppear" and "didAppear" but not
        // "willDisappear" or "didDisappear".
        for (const auto& line : take())
            EXPECT_FALSE(line.rfind("X ", 0) == 0 && line.find("Appear") != std::string::npos) << "X shows: " << line;
    }
}

TEST_F(ControllersTest, StatusBarFollowsTheControllerOnScreenAndMovesTheBars) {
    // A root whose wish for the status bar can be changed during the test. It is the window's
    // root, so it decides while no presented screen covers it.
    struct Root : ViewController {
        bool show = false;
        bool prefersStatusBarHidden() const override { return !show; }
    };
    auto root = std::make_shared<Root>();
    auto screen = make("S");
    screen->setEdgesForExtendedLayout(RectEdgeLeft | RectEdgeBottom | RectEdgeRight);
    auto nav = std::make_shared<NavigationController>(screen);
    auto window = showInWindow(root);
    // Places the navigation controller inside the root by hand, in the order of a custom
    // container: add the child, add its view, then tell it the move is complete. The begin and end
    // calls supply its appearance events, as the root was already on screen.
    root->addChildViewController(nav);
    root->view().addSubview(nav->viewPtr());
    nav->didMoveToParentViewController(root.get());
    nav->beginAppearanceTransition(true, false);
    nav->endAppearanceTransition();

    auto& app = Application::shared();
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.applicationFrame(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(nav->navigationBar().frame(), (Rect{0, 0, 320, 44}));
    // The screen's extended edges leave out the top, so it starts below the 44 point bar and keeps
    // 568 − 44 = 524, even though the bar is translucent at this point.
    EXPECT_EQ(screen->view().frame(), (Rect{0, 44, 320, 524})) << "the screen does not extend under the top bar";
    screen->setEdgesForExtendedLayout(RectEdgeAll);
    nav->view().layoutIfNeeded();
    nav->view().setNeedsLayout();
    // The view is marked and laid out once more, so the frame checked next comes from a full pass
    // made with the new edges.
    nav->view().layoutIfNeeded();
    EXPECT_EQ(screen->view().frame(), (Rect{0, 0, 320, 568})) << "a translucent bar covers an extended view";
    screen->setEdgesForExtendedLayout(RectEdgeLeft | RectEdgeBottom | RectEdgeRight);

    nav->navigationBar().setTranslucent(false);
    root->show = true;
    // Changing `show` has no effect by itself, since the controller is asked for its wish rather
    // than watched. This call makes the application ask again and move the bars.
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.applicationFrame(), (Rect{0, 20, 320, 548}));
    EXPECT_EQ(nav->navigationBar().frame(), (Rect{0, 20, 320, 44}));
    // The status bar takes 20 points and the navigation bar 44, so the screen starts at 64 and has
    // 568 − 64 = 504 left.
    EXPECT_EQ(screen->view().frame(), (Rect{0, 64, 320, 504})) << "below the opaque bars, 64 points shorter";

    nav->setNavigationBarHidden(true, true);
    // With the navigation bar gone the screen fills the window from the top, running under the
    // status bar that is still shown.
    EXPECT_EQ(screen->view().frame(), (Rect{0, 0, 320, 568}));

    // A presented screen decides while it is on screen.
    auto player = make("P");
    player->hidesStatusBar = true;
    root->presentViewController(player, false);
    EXPECT_TRUE(app.isStatusBarHidden());
    player->dismissViewControllerAnimated(false);
    // `show` was left true, so the decision falls back to the root and the status bar returns
    // without another update call.
    EXPECT_FALSE(app.isStatusBarHidden());
    take();
}

// Allows landscape only while `landscape` is set (as the player's open and close notifications do).
struct OrientationDelegate : ApplicationDelegate {
    bool landscape = false;
    std::optional<OrientationMask> supportedInterfaceOrientationsForWindow(Application&, Window*) override {
        // The answer depends on a flag that can change at any time. The tests change it just
        // before presenting or dismissing, and the orientation is expected to follow at that
        // point.
        return landscape ? kOrientationMaskLandscape : kOrientationMaskPortrait;
    }
};

TEST_F(ControllersTest, OrientationFollowsTheDelegateAndThePresentedScreen) {
    auto delegate = std::make_shared<OrientationDelegate>();
    auto& app = Application::shared();
    app.launch(delegate);
    auto root = make("R");
    auto window = showInWindow(root);
    app.setDeviceOrientation(InterfaceOrientation::LandscapeLeft);
    // The device stays turned to the left from here on. That is why the presentation below goes to
    // `LandscapeLeft` without the device being moved again.
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::Portrait) << "the delegate allows portrait only";

    auto player = make("P");
    player->orientations = kOrientationMaskLandscape;
    delegate->landscape = true;  // the player's open notification
    root->presentViewController(player, false);
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    // The window's sides swap with the orientation, 320 by 568 becoming 568 by 320, and the
    // presented view takes the new size.
    EXPECT_EQ(window->bounds(), (Rect{0, 0, 568, 320}));
    EXPECT_EQ(player->view().frame(), (Rect{0, 0, 568, 320}));

    delegate->landscape = false;  // the close notification
    // The flag is cleared before the dismissal, so the turn back to portrait and the root's
    // full-height frame are both in place when the call returns.
    player->dismissViewControllerAnimated(false);
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(root->view().frame(), (Rect{0, 0, 320, 568}));
}

TEST_F(ControllersTest, PresentedScreenTakesItsPreferredOrientationAndALockHoldsIt) {
    auto delegate = std::make_shared<OrientationDelegate>();
    auto& app = Application::shared();
    app.launch(delegate);
    auto root = make("R");
    auto window = showInWindow(root);
    auto player = make("P");
    player->orientations = kOrientationMaskLandscape;
    player->preferred = InterfaceOrientation::LandscapeRight;

    delegate->landscape = true;
    root->presentViewController(player, false);
    // The device has not been turned in this test, so the orientation comes from the screen's
    // preference and not from how the device is held.
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::LandscapeRight)
        << "held upright, presented as preferred";
    EXPECT_EQ(player->view().frame(), (Rect{0, 0, 568, 320}));

    // The rows are steps in one sequence, not separate cases: each starts from the orientation the
    // row before left. While locked, the interface keeps `LandscapeLeft` whatever the device does.
    // The fifth row repeats the device position of the fourth but unlocks, and the interface now
    // turns. In the last row portrait is outside the player's mask, so `LandscapeRight` stays.
    const struct {
        bool locked;
        InterfaceOrientation device;
        InterfaceOrientation interface;
    } steps[] = {
        {false, InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeLeft},
        {true, InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft},
        {true, InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft},
        {true, InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft},
        {false, InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeRight},
        {false, InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight},
    };
    for (const auto& step : steps) {
        // The lock is the screen refusing to rotate. It has to be set before the device turns,
        // since the turn is judged by the value at that moment.
        player->autorotates = !step.locked;
        app.setDeviceOrientation(step.device);
        EXPECT_EQ(app.interfaceOrientation(), step.interface)
            << "locked " << step.locked << ", device " << static_cast<int>(step.device);
    }

    // An orientation no longer allowed turns even while the screen on show refuses to.
    player->autorotates = false;
    delegate->landscape = false;
    player->dismissViewControllerAnimated(false);
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(root->view().frame(), (Rect{0, 0, 320, 568}));

    // A preferred orientation that is not allowed is not taken.
    auto portraitOnly = make("Q");
    portraitOnly->preferred = InterfaceOrientation::LandscapeLeft;
    root->presentViewController(portraitOnly, false);
    // The delegate's flag is false here, so portrait is all it allows. The screen is still
    // presented, with its wish for landscape ignored.
    EXPECT_EQ(app.interfaceOrientation(), InterfaceOrientation::Portrait);
    portraitOnly->dismissViewControllerAnimated(false);
}

TEST_F(ControllersTest, SwipeBackFromTheLeftEdgePopsUnlessSwitchedOffOrRefused) {
    auto root = make("A");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    auto& swipe = nav->interactivePopGestureRecognizer();
    // Starts 5 points from the left edge and moves 200 to the right, the gesture that succeeds in
    // the last case below. With one screen in the stack it has no effect.
    pan(nav->view(), {5, 300}, {200, 0});
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "nothing to go back to";

    auto second = make("B");
    nav->pushViewController(second, false);
    // Each refused case changes one thing against the last row, the one that pops. That row has to
    // stay last, because the rows before it need the second screen still on the stack.
    const struct {
        bool enabled;
        bool allowPop;
        Point from, by;
        std::size_t depth;
    } cases[] = {
        {false, true, {5, 300}, {200, 0}, 2},  // switched off by the screen
        {true, true, {60, 300}, {200, 0}, 2},  // not from the edge
        {true, true, {5, 300}, {-3, 200}, 2},  // not rightward
        {true, false, {5, 300}, {200, 0}, 2},  // the screen refuses, as for the back button
        {true, true, {5, 300}, {200, 0}, 1},
    };
    for (const auto& c : cases) {
        swipe.setEnabled(c.enabled);
        second->allowPop = c.allowPop;
        pan(nav->view(), c.from, c.by);
        // Gives a pop time to finish, so the depth is read at rest and the next gesture does not
        // meet a running transition.
        loop().advance(1);
        EXPECT_EQ(nav->viewControllers().size(), c.depth) << c.from.x << " " << c.by.x << " " << c.enabled;
    }
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(ControllersTest, LifecycleDriverFiresTheDelegateInOrder) {
    // Notes each callback under a short name in one list, so the check at the end compares the
    // whole sequence and would also show an extra or repeated call.
    struct Delegate : ApplicationDelegate {
        Log calls;
        bool applicationDidFinishLaunching(Application&, const LaunchOptions&) override {
            calls.push_back("launch");
            return true;
        }
        void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
        void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
        void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
        void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
        void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
        bool applicationHandleOpenURL(Application&, const std::string& url) override {
            calls.push_back("open " + url);
            // The answer is passed back as the result of `openURL`, so the two calls below expect
            // true for the "wx123" address and false for the other.
            return url.starts_with("wx");
        }
    };
    auto d = std::make_shared<Delegate>();
    auto& app = Application::shared();
    EXPECT_TRUE(app.launch(d));
    // Launching goes right through to the active state, which is why "active" follows "launch" in
    // the log with no further call.
    EXPECT_EQ(app.state(), ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.state(), ApplicationState::Background);
    app.enterBackground();  // already there: nothing
    app.enterForeground();
    EXPECT_TRUE(app.openURL("wx123://pay"));
    EXPECT_FALSE(app.openURL("tencent://x", "com.qq"));
    app.terminate();
    // One call can give two events: going to the background gives "resign" then "background", and
    // coming back gives "foreground" then "active". The repeated `enterBackground` adds nothing,
    // while the address that was answered with false is still listed, because the delegate was
    // asked about it.
    EXPECT_EQ(d->calls, (Log{"launch", "active", "resign", "background", "foreground", "active", "open wx123://pay",
                             "open tencent://x", "terminate"}));
}

}  // namespace controllers_test
