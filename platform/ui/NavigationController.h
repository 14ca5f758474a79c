#pragma once
// A stack of view controllers (its children) with a navigation bar shared by the stack and an
// optional toolbar. The top controller's view fills the room the bars leave it.
//
// A controller's view loads when the navigation controller is about to show it, not when it is
// pushed or made the root; a controller pushed from inside the viewDidLoad (or the appearance
// calls) of the controller being shown takes its place: only the final top controller appears.
// Push and pop run the appearance calls of ViewController.h; animated ones take
// kTransitionDuration on the run loop. While the navigation controller is not on screen, pushes
// and pops only change the stack.
//
// Geometry: the bar lies at the top of the view, below the status bar where the view reaches
// under it (y 20 while the status bar shows), 44 high; the toolbar along the bottom, 44 high.
// The top controller's view starts below the bar unless the bar is hidden, or the controller
// extends under the top edge and the bar is translucent (or the controller includes opaque bars);
// it ends above the toolbar on the same rule, and above a translucent tab bar of the tab bar
// controller when the controller does not extend under the bottom edge. When it shows another
// screen, the tab bar controller it is in places its bar again (TabBarController.h).
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class ContainerView;
class PanGestureRecognizer;

class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;

    explicit NavigationController(ViewControllerPtr root = nullptr);
    ~NavigationController() override;

    // The stack, root first.
    const std::vector<ViewControllerPtr>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
    ViewController* topViewController() const;
    // The top controller, or what it presents.
    ViewController* visibleViewController() const;

    // A controller already in the stack or held by another parent is refused (logged).
    void pushViewController(ViewControllerPtr controller, bool animated);
    // None when the stack holds one controller or none.
    ViewControllerPtr popViewControllerAnimated(bool animated);
    // The controllers taken off, bottom first.
    std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    std::vector<ViewControllerPtr> popToViewController(ViewController& controller, bool animated);

    NavigationBar& navigationBar() const { return *bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    Toolbar& toolbar() const { return *toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);
    // In the controller's view, neither hidden nor transparent, and with a height. The toolbar's
    // state belongs to the stack: it stays on show for the next screen until one hides it.
    bool isToolbarOnShow() const;

    // The root controller's item unless this controller has one of its own.
    std::shared_ptr<TabBarItem> tabBarItem() override;

    // Taps the back button as the user does (the top controller may refuse the pop). False when
    // no back button shows.
    bool tapBackButton();
    // The swipe back: a rightward drag that starts within kSwipeBackEdge points of the left edge
    // pops the top controller (which may refuse, as for the back button) while the stack holds two
    // or more. Screens switch it off and on with setEnabled.
    static constexpr double kSwipeBackEdge = 20;
    PanGestureRecognizer& interactivePopGestureRecognizer() const { return *swipeBack_; }

    // The room the view of `controller` takes in this controller's view.
    Rect contentFrameFor(ViewController& controller);

    // The toolbar shows the top controller's items (ViewController::setToolbarItems calls this).
    void updateToolbarItems(bool animated);

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() override;
    void prepareForAppearance() override;

private:
    void show(bool animated);
    ViewControllerPtr loadTop();
    void install(ViewController& controller);
    void layoutContainer();
    void syncBar();
    void backButtonTapped();
    void detachLeaving(const ViewController* except);
    void takeOff(std::size_t keep);

    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<PanGestureRecognizer> swipeBack_;
    ContainerView* container_ = nullptr;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    ViewControllerPtr shown_;                 // the controller whose view is in place
    std::vector<ViewControllerPtr> leaving_;  // taken off the stack, still in a transition
    std::vector<ViewController*> pushed_;     // pushed since last shown
    bool busy_ = false;
    bool dirty_ = false;
};

}  // namespace ui
