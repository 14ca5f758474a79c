#pragma once
// A view controller: owns a view that it loads on first access (loadView, then viewDidLoad),
// takes part in a tree of parent and child controllers, presents other controllers modally, and
// hears the appearance of its view.
//
// Controllers are made with std::make_shared. A parent owns its children, a presenting
// controller owns the controller it presents; the back references are plain pointers that the
// owner clears.
//
// Appearance: every change of what is on screen (a window's root, a push or pop, a tab switch, a
// modal presentation or dismissal) runs, in this order:
//   1. the incoming controller's view loads when it is not loaded yet;
//   2. outgoing viewWillDisappear(animated);   3. incoming viewWillAppear(animated);
//   4. when animated, the transition's duration passes on the main run loop;
//   5. outgoing viewDidDisappear(animated);    6. incoming viewDidAppear(animated);
//   7. the completion, if any.
// A container passes these calls on to the children it shows (a plain controller: the children
// whose views are inside its view), parent first. A controller never hears willAppear twice in a
// row. A transition still running when another one starts is finished at once first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class TabBarItem;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// Edges of the screen under which a controller's view may extend (under translucent bars).
enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
    RectEdgeAll = 0xF,
};

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };
    // Duration of an animated modal presentation or dismissal.
    static constexpr double kModalTransitionDuration = 0.4;

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // --- View ---
    // Loads the view on first access.
    View& view();
    const ViewPtr& viewPtr();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    // Replaces the view (loadView sets it).
    void setView(ViewPtr view);
    // Makes the view. Default: a plain view with the screen's bounds, resizing with its superview.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    AppearState appearState() const { return appear_; }
    // Appeared or appearing.
    bool isOnScreen() const { return appear_ == AppearState::Appearing || appear_ == AppearState::Appeared; }

    // --- Items and titles ---
    const std::string& title() const { return title_; }
    // Also the title of the navigation item, and of the tab bar item once one exists.
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    const NavigationItemPtr& navigationItemPtr();
    // Made on first access (titled after the controller).
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hasOwnTabBarItem() const { return tabBarItem_ != nullptr; }
    // Held for the screens; the tab bar's hidden state is set by the screens themselves.
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // Items shown in the navigation controller's toolbar while this controller is on top.
    const std::vector<BarButtonItemPtr>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);

    // --- Layout under bars ---
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }

    // --- Status bar and orientation ---
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // A child that decides instead of this controller (none by default).
    virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    // Asks the application to read the status-bar appearance again.
    void setNeedsStatusBarAppearanceUpdate();
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool on) { capturesStatusBar_ = on; }
    // Asked by the application before it turns (see Application::attemptRotationToDeviceOrientation).
    virtual OrientationMask supportedInterfaceOrientations() const { return kOrientationMaskAllButUpsideDown; }
    virtual bool shouldAutorotate() const { return true; }
    // The orientation taken when this controller is presented; none keeps the current one while
    // it is allowed.
    virtual std::optional<InterfaceOrientation> preferredInterfaceOrientationForPresentation() const {
        return std::nullopt;
    }

    // --- Children ---
    const std::vector<ViewControllerPtr>& childViewControllers() const { return children_; }
    // Calls willMoveToParentViewController(this) on the child; the caller adds the child's view
    // and then calls didMoveToParentViewController(this).
    void addChildViewController(ViewControllerPtr child);
    // Calls didMoveToParentViewController(nullptr); the caller has called
    // willMoveToParentViewController(nullptr) and removed the view.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    ViewController* parentViewController() const { return parent_; }
    // The nearest navigation (tab bar) controller among the ancestors.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    // True while the controller is being pushed or popped.
    bool isMovingToParentViewController() const { return movingTo_; }
    bool isMovingFromParentViewController() const { return movingFrom_; }

    // --- Modal presentation (full screen, in the window of the presenting controller) ---
    // Both calls first finish the running transition, and hold this controller to their end even
    // when that transition (its pop, its dismissal) held it last.
    // The presentation context is this controller's top-most ancestor; when that already presents
    // a controller the call is refused (logged; the completion does not run). A controller that
    // already has a parent or a presenting controller is refused the same way.
    void presentViewController(ViewControllerPtr controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller (or an ancestor) presents, the whole chain above it; when
    // nothing is presented there, dismisses this controller from its presenting controller.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // The controller that presents this one (or its nearest presented ancestor).
    ViewController* presentingViewController() const;
    // The controller presented by this one or by its nearest presenting ancestor.
    ViewController* presentedViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // --- Back-button interception ---
    // Asked when the user taps the navigation bar's back button while this controller is on
    // top: false keeps it on the stack.
    virtual bool navigationShouldPopOnBackButton() { return true; }

    // --- Appearance (for containers) ---
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The responder after the view: the view's superview, else the parent controller.
    Responder* nextResponder() const override;
    // The class name without namespaces.
    std::string className() const;

    // Finishes every animated transition still running (their remaining steps run at once).
    static void completePendingTransitions();
    // An animated push, pop, presentation or dismissal is under way (windows take no touches).
    static bool isTransitionRunning();

protected:
    // Children to pass appearance calls to. Default: children whose views are in this view.
    virtual std::vector<ViewController*> appearanceChildren();
    // Called before the controller appears: containers put the view of the child they show in
    // place (loading it).
    virtual void prepareForAppearance() {}
    // Loads the view and lets a container put its shown child in place (step 1 of a transition).
    void loadForAppearance() {
        loadViewIfNeeded();
        prepareForAppearance();
    }
    // Runs `finish` now, or after `duration` seconds on the run loop as a pending transition.
    static void runTransition(double duration, std::function<void()> finish);

    // Containers keep their children in this list.
    void insertChild(ViewControllerPtr child, std::size_t index);
    void removeChild(ViewController& child);
    void setMoving(bool to, bool from) {
        movingTo_ = to;
        movingFrom_ = from;
    }

private:
    friend class Window;
    friend class Application;
    friend class NavigationController;
    friend class TabBarController;
    // Forgets running transitions without finishing them (the run loop was reset).
    static void discardPendingTransitions();
    ViewController* presentationContext();
    ViewController* topOfPresentationChain();
    void dismissPresented(bool animated, std::function<void()> completion);
    void startPresentation(ViewControllerPtr controller, bool animated, std::function<void()> completion);

    ViewPtr view_;
    bool loadingView_ = false;
    std::string title_;
    NavigationItemPtr navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    std::vector<BarButtonItemPtr> toolbarItems_;
    bool editing_ = false;
    unsigned edges_ = RectEdgeAll;
    bool includesOpaqueBars_ = false;
    bool adjustsInsets_ = true;
    bool capturesStatusBar_ = false;

    ViewController* parent_ = nullptr;
    std::vector<ViewControllerPtr> children_;
    bool movingTo_ = false;
    bool movingFrom_ = false;

    ViewControllerPtr presented_;
    ViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;

    AppearState appear_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
};

}  // namespace ui
