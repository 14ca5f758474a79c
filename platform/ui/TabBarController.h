#pragma once
// Controllers side by side, one shown at a time, chosen with the tab bar along the bottom. Each
// tab shows its controller's tabBarItem (a navigation controller shows its root's). Only the
// selected controller's view is loaded and put in place, when the tab bar controller appears or
// the selection changes.
//
// Selecting from code (setSelectedIndex) asks nobody. A tap on a tab (tapTab, or a touch on its
// button) asks the delegate's shouldSelectViewController first; a refusal changes nothing. An
// allowed tap selects the tab, or, on the tab already selected, pops a navigation controller
// there to its root (animated); then the delegate hears didSelectViewController. Switching runs
// the appearance calls of ViewController.h, not animated.
//
// The tab bar's hidden state belongs to the screens; so does its frame while a screen is on show:
// the controller places the bar at the bottom again, at its own height (TabBar::kHeight), when
// its view changes size and when the screen on show changes (another tab, or a push or pop of a
// tab's navigation controller). The shown view fills the controller's view while the bar is
// hidden or translucent, else the room above the bar.
//
// Scroll views under the bars: where the tab bar, or the toolbar of the navigation controller on
// show, lies over a scroll view of the screen on show (its view, or a direct subview of it; a
// navigation controller's top screen), the scroll view's bar insets (ScrollView::setBarInsets)
// end its content above the higher of the two, unless the screen turned off
// automaticallyAdjustsScrollViewInsets. They follow each change of the bars' visibility or
// frames, of the selected tab and of the screen on show.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class ContainerView;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& /*tabBarController*/, ViewController& /*controller*/) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& /*tabBarController*/, ViewController& /*controller*/) {}
};

class TabBarController : public ViewController {
public:
    static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

    TabBarController();
    ~TabBarController() override;

    const std::vector<ViewControllerPtr>& viewControllers() const { return childViewControllers(); }
    // Keeps the selected index when it is still valid, else selects the first tab.
    void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController& controller);

    TabBar& tabBar() const { return *tabBar_; }
    TabBarControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<TabBarControllerDelegate> delegate) { delegate_ = delegate; }

    // Taps tab `index` as the user does. False when the tab bar is not on show or has no such tab.
    bool tapTab(std::size_t index);

    // The tab bar shows the controllers' items again.
    void refreshTabBarItems();

    // In the controller's view, neither hidden nor transparent, and with a height.
    bool isTabBarOnShow() const;
    // The screen on show changed: the bar goes back to the bottom at its own height.
    void restoreTabBarPlacement();

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() override;
    void prepareForAppearance() override;

private:
    void select(std::size_t index);
    void userSelected(std::size_t index);
    void install(ViewController& controller);
    void layoutContainer();
    Rect childFrame() const;
    void adjustScrollViewInsets();

    std::shared_ptr<TabBar> tabBar_;
    ContainerView* container_ = nullptr;
    std::size_t selected_ = kNoSelection;
    ViewControllerPtr shown_;
    WeakRef<TabBarControllerDelegate> delegate_;
    Size laidOutSize_{-1, -1};
};

}  // namespace ui
