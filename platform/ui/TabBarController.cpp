/*
 * Keeps one child controller's view in a container beneath a tab bar and swaps it as the selection
 * changes. The selected index is what was asked for and shown_ is what has been put in place; the
 * two can differ while the controller is off screen, until prepareForAppearance brings them
 * together. Selection from code and from a tap both end in select, which runs the appearance
 * sequence only on screen. layoutContainer then works in a fixed order, bar, shown view, scroll
 * view insets, because each step reads frames set by the one before.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/ContainerView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toolbar.h"

namespace ui {

TabBarController::TabBarController() {
    const Rect screen = Application::shared().screenBounds();
    tabBar_ = std::make_shared<TabBar>(Rect{0, screen.height - TabBar::kHeight, screen.width, TabBar::kHeight});
    tabBar_->onSelectItem = [this](std::size_t index) { userSelected(index); };
}

TabBarController::~TabBarController() {
    // The bar and the container are shared objects that may outlive this controller, and both
    // callbacks capture a bare this, so they are cut here.
    tabBar_->onSelectItem = nullptr;
    if (container_) container_->onLayout = nullptr;
}

void TabBarController::loadView() {
    auto v = std::make_shared<TabBarContainerView>(Application::shared().screenBounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // container_ does not own the view. It is set before the layout callback can run, as
    // layoutContainer returns at once while it is null.
    container_ = v.get();
    v->onLayout = [this] { layoutContainer(); };
    v->addSubview(tabBar_);
    setView(v);
    layoutContainer();
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool) {
    completePendingTransitions();
    std::vector<ViewControllerPtr> fresh;
    // Nulls and repeats are dropped and first places kept: A, null, B, A becomes A, B.
    for (auto& c : controllers)
        if (c && std::find(fresh.begin(), fresh.end(), c) == fresh.end()) fresh.push_back(c);
    // The copy lets the loop run while removeChild edits the child list, and keeps a removed
    // controller alive through its last callback.
    auto old = children_;
    for (auto& c : old) {
        if (std::find(fresh.begin(), fresh.end(), c) != fresh.end()) continue;
        if (c == shown_) {
            if (isOnScreen()) c->beginAppearanceTransition(false, false);
            if (c->view_ && c->view_->superview() == container_) c->view_->removeFromSuperview();
            c->endAppearanceTransition();
            shown_.reset();
        }
        c->willMoveToParentViewController(nullptr);
        removeChild(*c);
        c->didMoveToParentViewController(nullptr);
    }
    for (auto& c : fresh) {
        // Controllers that stay get no parent callbacks.
        if (c->parent_ == this) continue;
        if (c->parent_) c->removeFromParentViewController();
        c->willMoveToParentViewController(this);
        insertChild(c, children_.size());
        c->didMoveToParentViewController(this);
    }
    // Newcomers were appended above, so the requested order is set here.
    children_ = fresh;
    // The index is kept, not the controller: with index 1, going from A, B, C to C, A selects A,
    // while going to A alone falls back to 0.
    if (selected_ == kNoSelection || selected_ >= children_.size()) selected_ = children_.empty() ? kNoSelection : 0;
    refreshTabBarItems();
    if (selected_ != kNoSelection) select(selected_);
}

void TabBarController::refreshTabBarItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : children_) items.push_back(c->tabBarItem());
    tabBar_->setItems(items);
    // kNoSelection is the largest size_t, so the range test also covers it and clears the bar's
    // selection.
    tabBar_->setSelectedItem(selected_ < items.size() ? items[selected_] : nullptr);
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ < children_.size() ? children_[selected_].get() : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= children_.size()) return;
    select(index);
}

void TabBarController::setSelectedViewController(ViewController& controller) {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &controller) select(i);
}

void TabBarController::select(std::size_t index) {
    selected_ = index;
    auto items = tabBar_->items();
    tabBar_->setSelectedItem(index < items.size() ? items[index] : nullptr);
    ViewControllerPtr to = index < children_.size() ? children_[index] : nullptr;
    if (!isViewLoaded() || !isOnScreen()) {
        // Off screen, only the old view is taken out. The new controller is neither loaded nor
        // told anything here; prepareForAppearance installs it.
        if (shown_ && shown_ != to) {
            if (shown_->view_ && shown_->view_->superview() == container_) shown_->view_->removeFromSuperview();
            shown_.reset();
        }
        return;
    }
    auto keep = shared_from_this();  // ending the running transition may end its last owner
    completePendingTransitions();
    // Read after the pending transitions end, since their callbacks may have changed shown_.
    ViewControllerPtr from = shown_;
    if (to == from) return;
    if (to) to->loadForAppearance();
    if (from) from->beginAppearanceTransition(false, false);
    // shown_ has to change before install, because layoutContainer sizes and insets whatever
    // shown_ holds. The bar goes back first too, as childFrame reads its top.
    shown_ = to;
    restoreTabBarPlacement();
    if (to) {
        install(*to);
        to->beginAppearanceTransition(true, false);
    }
    // The old view leaves once the new one is in place. The calls run in the order old begins, new
    // begins, old ends, new ends.
    if (from) {
        if (from->view_ && from->view_->superview() == container_) from->view_->removeFromSuperview();
        from->endAppearanceTransition();
    }
    if (to) to->endAppearanceTransition();
}

void TabBarController::userSelected(std::size_t index) {
    if (index >= children_.size()) return;
    auto keep = shared_from_this();
    // The delegate may change the tabs while it is asked, so the target is held by a shared
    // pointer rather than looked up again.
    ViewControllerPtr target = children_[index];
    if (auto* d = delegate(); d && !d->shouldSelectViewController(*this, *target)) return;
    if (index == selected_) {
        if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewControllerAnimated(true);
    } else {
        select(index);
    }
    // The delegate is read again because the calls above may have replaced it.
    if (auto* d = delegate()) d->didSelectViewController(*this, *target);
}

bool TabBarController::tapTab(std::size_t index) {
    TabBarButton* b = tabBar_->buttonAt(index);
    if (!isViewLoaded() || !b || !b->isVisibleInTree()) return false;
    tap(*b);
    // True means that the tap was sent, not that the delegate allowed the selection.
    return true;
}

// Catches up with selections made off screen: a stale view is removed, then the selected one
// installed. It needs the container, so the view must be loaded by now.
void TabBarController::prepareForAppearance() {
    ViewControllerPtr to = selected_ < children_.size() ? children_[selected_] : nullptr;
    if (shown_ && shown_ != to) {
        if (shown_->view_ && shown_->view_->superview() == container_) shown_->view_->removeFromSuperview();
        shown_.reset();
    }
    shown_ = to;
    if (to) install(*to);
}

std::vector<ViewController*> TabBarController::appearanceChildren() {
    if (shown_) return {shown_.get()};
    return {};
}

void TabBarController::install(ViewController& controller) {
    View& v = controller.view();
    // Inserted below the bar, so that a translucent bar is drawn over the content.
    if (v.superview() != container_) container_->insertSubviewBelow(controller.viewPtr(), *tabBar_);
    layoutContainer();
}

Rect TabBarController::childFrame() const {
    const Rect b = container_->bounds();
    if (tabBar_->isHidden() || tabBar_->isTranslucent()) return b;
    // With an opaque bar whose top is at 500, the child gets height 500. A bar moved above the
    // container's top gives 0, not a negative height.
    return {0, 0, b.width, std::max(0.0, tabBar_->top())};
}

void TabBarController::layoutContainer() {
    if (!container_) return;
    const Rect b = container_->bounds();
    // The bar is placed only when the size changes, so a frame set by a screen survives other
    // layout passes. laidOutSize_ starts at -1, -1, which makes the first pass place it. The bar's
    // current height is kept, unlike in restoreTabBarPlacement.
    if (!(b.size() == laidOutSize_)) {
        laidOutSize_ = b.size();
        const double h = tabBar_->height();
        tabBar_->setFrame({0, b.height - h, b.width, h});
    }
    if (shown_ && shown_->isViewLoaded() && shown_->view_->superview() == container_)
        shown_->view_->setFrame(childFrame());
    adjustScrollViewInsets();
}

bool TabBarController::isTabBarOnShow() const {
    return container_ && tabBar_->superview() == container_ && !tabBar_->isHidden() && tabBar_->alpha() > 0.01 &&
           tabBar_->height() > 0;
}

void TabBarController::restoreTabBarPlacement() {
    if (!container_) return;
    const Rect b = container_->bounds();
    tabBar_->setFrame({0, b.height - TabBar::kHeight, b.width, TabBar::kHeight});
}

// Callers must have a container, since it is used without a test.
void TabBarController::adjustScrollViewInsets() {
    auto* nav = dynamic_cast<NavigationController*>(shown_.get());
    ViewController* screen = nav ? nav->topViewController() : shown_.get();
    if (!screen || !screen->isViewLoaded() || !screen->automaticallyAdjustsScrollViewInsets()) return;
    View& v = screen->view();
    if (!v.isDescendantOf(*container_)) return;
    // The highest of the bars along the bottom: the tab bar and a navigation controller's toolbar.
    double barTop = std::numeric_limits<double>::infinity();
    if (isTabBarOnShow()) barTop = tabBar_->frame().y;
    if (nav && nav->isToolbarOnShow()) {
        const Toolbar& toolbar = nav->toolbar();
        barTop = std::min(barTop, toolbar.convertRectTo(toolbar.bounds(), container_).y);
    }
    const bool barShows = std::isfinite(barTop);
    const auto adjust = [&](View& candidate) {
        auto* scroll = dynamic_cast<ScrollView*>(&candidate);
        if (!scroll || !scroll->superview()) return;
        EdgeInsets insets = scroll->barInsets();
        // Only the bottom inset is managed here. It starts from 0, so an inset left from a bar now
        // hidden is cleared.
        insets.bottom = 0;
        if (barShows) {
            // Measured in container coordinates: a scroll view ending at 568 with the highest bar
            // top at 475 gets 93, and one ending at 400 gets 0. The inset never exceeds the scroll
            // view's own height.
            const double bottom = scroll->superview()->convertRectTo(scroll->frame(), container_).maxY();
            insets.bottom = std::clamp(bottom - barTop, 0.0, scroll->height());
        }
        scroll->setBarInsets(insets);
    };
    adjust(v);
    for (const auto& sub : v.subviews()) adjust(*sub);
}

}  // namespace ui
