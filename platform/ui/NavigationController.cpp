/*
 * Keeps a stack of child controllers and shows the top one's view in a container, beneath a shared
 * bar and a toolbar. A push, pop or replacement edits children_ first, noting who left in leaving_
 * and who arrived in pushed_, then calls show(), which swaps the views and starts the appearance
 * calls. When the transition ends, detachLeaving() completes the parent changes. busy_ and dirty_
 * keep a stack change made inside a callback from starting a second swap in the middle of the
 * first.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TabBarController.h"

namespace ui {

NavigationController::NavigationController(ViewControllerPtr root) {
    bar_ =
        std::make_shared<NavigationBar>(Rect{0, 0, Application::shared().screenBounds().width, NavigationBar::kHeight});
    toolbar_ = std::make_shared<Toolbar>();
    toolbar_->setHidden(true);
    bar_->onBackButton = [this] { backButtonTapped(); };
    swipeBack_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        // The pop is decided on release: a drag brought back to its starting x, or past it, has a
        // translation of 0 or less and does nothing.
        if (g.state() != GestureRecognizer::State::Ended) return;
        if (static_cast<PanGestureRecognizer&>(g).translationInView().x > 0) backButtonTapped();
    });
    swipeBack_->setCancelsTouchesInView(true);
    swipeBack_->shouldBegin = [this](GestureRecognizer& g) {
        if (children_.size() < 2 || !isViewLoaded()) return false;
        // Location minus translation gives the touch-down point, since the drag is recognised only
        // after some movement. A finger that went down at x 15 and is now at 27 still counts as an
        // edge start: 27 - 12 = 15.
        const Point start = view().convertPointFrom(
            g.locationInView(nullptr) - static_cast<PanGestureRecognizer&>(g).translationInView(), nullptr);
        const Point t = static_cast<PanGestureRecognizer&>(g).translationInView();
        // The drag must run at least as far sideways as up or down: (12, 5) begins, (8, 9) does
        // not.
        return start.x <= kSwipeBackEdge && t.x > 0 && std::fabs(t.x) >= std::fabs(t.y);
    };
    if (root) {
        // The root gets both parent calls here and is not entered in pushed_, so detachLeaving()
        // does not tell it a second time.
        root->willMoveToParentViewController(this);
        insertChild(root, 0);
        root->didMoveToParentViewController(this);
    }
    syncBar();
}

NavigationController::~NavigationController() {
    // These callbacks capture a bare this, and the objects that hold them are shared and may
    // outlive the controller, so they are cleared first.
    bar_->onBackButton = nullptr;
    swipeBack_->shouldBegin = nullptr;
    if (View* v = swipeBack_->view()) v->removeGestureRecognizer(*swipeBack_);
    if (container_) container_->onLayout = nullptr;
    // takeOff() leaves the parent pointer set until the transition ends; whoever still holds such
    // a controller would be left with a dangling parent.
    for (auto& c : leaving_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

void NavigationController::loadView() {
    auto v = std::make_shared<NavigationContainerView>(Application::shared().screenBounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Must be set before the layoutContainer() call below, which returns at once while it is null.
    container_ = v.get();
    v->onLayout = [this] { layoutContainer(); };
    // The toolbar goes in before the bar, so install() can put a screen's view beneath both by
    // inserting it below the toolbar.
    v->addSubview(toolbar_);
    v->addSubview(bar_);
    v->addGestureRecognizer(swipeBack_);
    setView(v);
    layoutContainer();
}

ViewController* NavigationController::topViewController() const {
    return children_.empty() ? nullptr : children_.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* p = presentedViewController()) return p;
    return topViewController();
}

// --- Stack changes ---

void NavigationController::pushViewController(ViewControllerPtr controller, bool animated) {
    if (!controller) return;
    // A controller still on its way out of this stack keeps its parent pointer, so pushing it
    // again before its transition ends is refused too.
    if (std::find(children_.begin(), children_.end(), controller) != children_.end() || controller->parent_ ||
        controller->presenting_ || controller.get() == this) {
        foundation::logf("Cannot push %s: it is already in use", controller->className().c_str());
        return;
    }
    controller->willMoveToParentViewController(this);
    insertChild(controller, children_.size());
    // Entered before show(), which reads the list to mark the move as a push. The didMove call
    // waits for detachLeaving().
    pushed_.push_back(controller.get());
    syncBar();
    show(animated);
}

// Takes controllers off from the top until `keep` are left: with four and keep 1, the fourth goes
// first and the second last. leaving_ then owns them through the transition.
void NavigationController::takeOff(std::size_t keep) {
    while (children_.size() > keep) {
        ViewControllerPtr c = children_.back();
        c->willMoveToParentViewController(nullptr);
        children_.pop_back();  // the parent pointer stays until the transition ends
        leaving_.push_back(c);
        // A controller pushed and taken off again before its didMove call must hear only of
        // leaving.
        pushed_.erase(std::remove(pushed_.begin(), pushed_.end(), c.get()), pushed_.end());
    }
    syncBar();
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped.
    if (children_.size() < 2) return nullptr;
    ViewControllerPtr popped = children_.back();
    takeOff(children_.size() - 1);
    show(animated);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (children_.size() < 2) return {};
    // Copied before takeOff() shortens the stack.
    std::vector<ViewControllerPtr> out(children_.begin() + 1, children_.end());
    takeOff(1);
    show(animated);
    return out;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(ViewController& controller, bool animated) {
    std::size_t i = 0;
    while (i < children_.size() && children_[i].get() != &controller) ++i;
    // Covers both a controller that is already on top (i + 1 equals the size) and one not in the
    // stack (i equals the size). With four controllers and i = 1, numbers 2 and 3 are returned and
    // takeOff(2) keeps 0 and 1.
    if (i + 1 >= children_.size()) return {};
    std::vector<ViewControllerPtr> out(children_.begin() + static_cast<std::ptrdiff_t>(i) + 1, children_.end());
    takeOff(i + 1);
    show(animated);
    return out;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
    std::vector<ViewControllerPtr> fresh;
    for (auto& c : controllers) {
        // Nulls are dropped, and of duplicates only the first stays, so a controller holds one
        // place in the stack.
        if (!c || std::find(fresh.begin(), fresh.end(), c) != fresh.end()) continue;
        fresh.push_back(c);
    }
    for (auto& old : children_) {
        if (std::find(fresh.begin(), fresh.end(), old) != fresh.end()) continue;
        old->willMoveToParentViewController(nullptr);
        leaving_.push_back(old);
    }
    for (auto& c : fresh) {
        // Controllers kept from the old stack already have this parent and get no parent calls.
        if (c->parent_ == this) continue;
        if (c->parent_) c->removeFromParentViewController();
        c->willMoveToParentViewController(this);
        pushed_.push_back(c.get());
    }
    children_ = fresh;
    // The list is assigned as a whole rather than through insertChild(), so the parent pointers
    // are set here.
    for (auto& c : children_) c->parent_ = this;
    syncBar();
    show(animated);
}

// --- Showing the top ---

ViewControllerPtr NavigationController::loadTop() {
    ViewControllerPtr to;
    // Callers set busy_ first, so a push from viewDidLoad changes children_ but its show() only
    // sets dirty_. The loop loads again until the top stays the same; 64 rounds bound a stack that
    // never settles.
    for (int guard = 0; guard < 64; ++guard) {
        to = children_.empty() ? nullptr : children_.back();
        if (!to) break;
        to->loadViewIfNeeded();  // a push from viewDidLoad replaces the top
        if (!children_.empty() && children_.back() == to) break;
    }
    // The loop has already taken in the changes made while loading, so they need no further
    // show().
    dirty_ = false;
    return to;
}

void NavigationController::detachLeaving(const ViewController* except) {
    std::vector<ViewControllerPtr> keep;
    // Both lists are emptied before their callbacks run, because a didMove call may push or pop
    // and add new entries, which then wait for the next round.
    auto leaving = std::move(leaving_);
    leaving_.clear();
    for (auto& c : leaving) {
        if (c.get() == except) {
            keep.push_back(c);
            continue;
        }
        // Cleared before the call, so the controller already sees itself without a parent in
        // didMove.
        if (c->parent_ == this) c->parent_ = nullptr;
        c->didMoveToParentViewController(nullptr);
    }
    leaving_.insert(leaving_.end(), keep.begin(), keep.end());
    auto pushed = std::move(pushed_);
    pushed_.clear();
    for (ViewController* p : pushed)
        if (p->parent_ == this) p->didMoveToParentViewController(this);
}

void NavigationController::show(bool animated) {
    // A change made while a view loads is picked up by loadTop(); one made in the appearance calls
    // is shown when the transition ends.
    if (busy_) {
        dirty_ = true;
        return;
    }
    // Ending the running transition may end the stack's last owner (a dismissal's).
    auto keep = shared_from_this();
    completePendingTransitions();
    if (!isViewLoaded() || !isOnScreen()) {
        // Off screen: only the content view follows the stack; appearance waits.
        if (shown_ && shown_.get() != topViewController()) {
            if (shown_->view_ && shown_->view_->superview() == container_) shown_->view_->removeFromSuperview();
            shown_.reset();
        }
        // No transition will run, so the parent changes are completed now. The view of a new top
        // is not loaded here; prepareForAppearance() does that.
        detachLeaving(nullptr);
        updateToolbarItems(false);
        return;
    }
    busy_ = true;
    ViewControllerPtr to = loadTop();
    ViewControllerPtr from = shown_;
    // The top can stay the same, for instance when only controllers beneath it were replaced.
    // There are no appearance calls then, but those that left must still be detached.
    if (to == from) {
        busy_ = false;
        detachLeaving(nullptr);
        updateToolbarItems(animated);
        return;
    }
    // The direction is read from the lists, not from the caller. Popping B finds B in leaving_, so
    // it is moving out; pushing C over B finds C in pushed_, and B is merely covered.
    const bool popping = from && std::find(leaving_.begin(), leaving_.end(), from) != leaving_.end();
    const bool pushing = to && std::find(pushed_.begin(), pushed_.end(), to.get()) != pushed_.end();
    if (from) {
        from->setMoving(false, popping);
        from->beginAppearanceTransition(false, animated);
    }
    // Set before install(), whose layout pass gives a frame only to the view of shown_.
    shown_ = to;
    if (TabBarController* tab = tabBarController()) tab->restoreTabBarPlacement();
    if (to) {
        to->setMoving(pushing, false);
        install(*to);
    }
    updateToolbarItems(animated);
    // Comes after the view has its place and frame and the toolbar its items. busy_ is still set,
    // so a push from these calls is put off through dirty_.
    if (to) to->beginAppearanceTransition(true, animated);
    busy_ = false;

    // A running transition does not keep this controller alive. If it is gone, `from` and `to`,
    // which the closure owns, still get their closing calls.
    std::weak_ptr<ViewController> weak = keep;
    runTransition(animated ? kTransitionDuration : 0, [weak, from, to] {
        auto self = weak.lock();
        auto* nav = static_cast<NavigationController*>(self.get());
        // The old view stays in the container until now. It is left there if `from` has become the
        // shown controller again in the meantime.
        if (from && nav && from != nav->shown_ && from->view_ && from->view_->superview() == nav->container_)
            from->view_->removeFromSuperview();
        if (from) {
            from->endAppearanceTransition();
            from->setMoving(false, false);
        }
        if (to) {
            to->endAppearanceTransition();
            to->setMoving(false, false);
        }
        if (!nav) return;
        // Follows the closing appearance calls, so didMove arrives after them.
        nav->detachLeaving(nullptr);
        if (nav->dirty_) {
            nav->dirty_ = false;
            nav->show(false);
        }
    });
}

// Puts the top controller's view in place without a transition or appearance calls of its own;
// appearanceChildren() names the controller that should get them.
void NavigationController::prepareForAppearance() {
    busy_ = true;
    ViewControllerPtr to = loadTop();
    if (shown_ && shown_ != to) {
        if (shown_->view_ && shown_->view_->superview() == container_) shown_->view_->removeFromSuperview();
        shown_.reset();
    }
    shown_ = to;
    if (to) install(*to);
    busy_ = false;
    detachLeaving(nullptr);
    syncBar();
    updateToolbarItems(false);
}

std::vector<ViewController*> NavigationController::appearanceChildren() {
    if (shown_) return {shown_.get()};
    return {};
}

void NavigationController::install(ViewController& controller) {
    View& v = controller.view();
    // A view already in the container keeps its place and is only laid out again.
    if (v.superview() != container_) container_->insertSubviewBelow(controller.viewPtr(), *toolbar_);
    layoutContainer();
}

// --- Geometry ---

Rect NavigationController::contentFrameFor(ViewController& c) {
    if (!container_) return {};
    const Rect b = container_->bounds();
    const unsigned edges = c.edgesForExtendedLayout();
    const bool opaqueToo = c.extendedLayoutIncludesOpaqueBars();
    double top = 0;
    double bottom = b.height;
    // Under a bar at y 20 that is 44 high, content starts at 64; when it may run beneath the bar,
    // at 0.
    if (!barHidden_ && !((edges & RectEdgeTop) && (bar_->isTranslucent() || opaqueToo))) top = bar_->bottom();
    if (!toolbarHidden_ && !((edges & RectEdgeBottom) && (toolbar_->isTranslucent() || opaqueToo))) {
        bottom = toolbar_->top();
    } else if (TabBarController* tab = tabBarController()) {
        // Reached when the toolbar did not set the bottom, either hidden or with content running
        // under it. An opaque tab bar changes nothing here.
        TabBar& tb = tab->tabBar();
        if (!tb.isHidden() && tb.isTranslucent() && !(edges & RectEdgeBottom)) bottom = b.height - tb.height();
    }
    return {0, top, b.width, std::max(0.0, bottom - top)};
}

void NavigationController::layoutContainer() {
    if (!container_) return;
    const Rect b = container_->bounds();
    double overlap = 0;
    const Application& app = Application::shared();
    if (!app.isStatusBarHidden())
        if (View* w = container_->window()) {
            // y is the container's top in its window. With a status bar of 20, a container at y 0
            // moves its bar down by 20, and one at y 20 or lower by nothing.
            const double y = container_->convertPointTo({0, 0}, w).y;
            overlap = std::max(0.0, Application::kStatusBarHeight - y);
        }
    // Both bars get their frames before contentFrameFor() reads their edges.
    bar_->setFrame({0, overlap, b.width, NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    toolbar_->setFrame({0, b.height - Toolbar::kHeight, b.width, Toolbar::kHeight});
    toolbar_->setHidden(toolbarHidden_);
    if (shown_ && shown_->isViewLoaded() && shown_->view_->superview() == container_)
        shown_->view_->setFrame(contentFrameFor(*shown_));
    // The tab bar controller fits the shown screen's scroll views to its bar.
    if (TabBarController* tab = tabBarController(); tab && tab->isViewLoaded()) tab->view().setNeedsLayout();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    // Set here as well because layoutContainer() does nothing until the view is loaded. The
    // animated flag is ignored, so the change is immediate.
    bar_->setHidden(hidden);
    layoutContainer();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    toolbar_->setHidden(hidden);
    layoutContainer();
}

// Tests the toolbar itself and not just the flag, since toolbar() lets callers hide or fade it
// directly.
bool NavigationController::isToolbarOnShow() const {
    return container_ && !toolbarHidden_ && toolbar_->superview() == container_ && !toolbar_->isHidden() &&
           toolbar_->alpha() > 0.01 && toolbar_->height() > 0;
}

// Must follow every change to children_. It runs before show(), so the bar has the new items even
// when the view swap is put off.
void NavigationController::syncBar() {
    std::vector<NavigationItemPtr> items;
    for (auto& c : children_) items.push_back(c->navigationItemPtr());
    bar_->setItems(std::move(items));
}

void NavigationController::updateToolbarItems(bool animated) {
    // Follows the top of the stack, not shown_; an empty stack clears the toolbar.
    ViewController* top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<BarButtonItemPtr>{}, animated);
}

std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
    // Taken from the root, so pushing a screen does not alter the tab.
    if (!hasOwnTabBarItem() && !children_.empty()) return children_.front()->tabBarItem();
    return ViewController::tabBarItem();
}

// --- Back button ---

void NavigationController::backButtonTapped() {
    if (children_.size() < 2) return;
    ViewControllerPtr top = children_.back();
    // The top controller is asked only on this path, shared by the button and the swipe; pops made
    // from code do not ask it.
    if (!top->navigationShouldPopOnBackButton()) return;
    popViewControllerAnimated(true);
}

bool NavigationController::tapBackButton() {
    Button* b = bar_->backButton();
    if (!isViewLoaded() || barHidden_ || !b || !b->isVisibleInTree()) return false;
    // Sends a tap to the button itself. True means the tap was made, not that a controller was
    // popped.
    tap(*b);
    return true;
}

}  // namespace ui
