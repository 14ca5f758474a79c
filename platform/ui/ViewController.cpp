/*
 * Takes a controller through loading its view, joining a parent, appearing, and being presented or
 * dismissed. On screen, a presentation or dismissal follows one path: begin calls announce the
 * change, runTransition waits or goes on at once, and a finish closure takes out old views and
 * makes the matching end calls. One list for the whole process holds the waiting transition;
 * presenting and dismissing drain it before they look at who presents whom, because a finish step
 * may change that. Several methods hold a shared pointer to their own controller while they call
 * out, since such a call may release its last owner.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <deque>

#include "platform/foundation/ClassName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// A transition whose closing steps still wait. The task id is kept so that the timer can be
// cancelled when finish is run early.
struct PendingTransition {
    foundation::RunLoop::TaskId task = 0;
    std::function<void()> finish;
};

std::deque<PendingTransition>& pendingTransitions() {
    static std::deque<PendingTransition> list;
    static const foundation::StateReset reset(
        "ui::pendingTransitions", [] { list.clear(); }, foundation::ProcessState::Stage::Objects);
    return list;
}

}  // namespace

ViewController::ViewController() = default;

// Children, the presented controller and the view may live on through other shared owners, so
// their plain pointers back to this object are cleared here.
ViewController::~ViewController() {
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
    if (view_) view_->setNextResponder(nullptr);
}

// --- View ---

View& ViewController::view() { return *viewPtr(); }

const ViewPtr& ViewController::viewPtr() {
    if (!view_) {
        // During loadView, loadViewIfNeeded would return at once with view_ still null, and view()
        // would then dereference a null pointer.
        if (loadingView_) {
            // Asked for during loadView before it set one: the default view.
            setView(std::make_shared<View>(Application::shared().screenBounds()));
        } else {
            loadViewIfNeeded();
        }
    }
    return view_;
}

void ViewController::loadViewIfNeeded() {
    if (view_ || loadingView_) return;
    // Unlike shared_from_this, this gives null instead of throwing when no shared pointer owns the
    // controller. Otherwise it keeps the controller alive through the overridable calls below.
    auto keep = weak_from_this().lock();
    loadingView_ = true;
    loadView();
    // An override that set no view gets the default one. The qualified call bypasses the override,
    // so viewDidLoad finds a view.
    if (!view_) ViewController::loadView();
    loadingView_ = false;
    viewDidLoad();
}

void ViewController::setView(ViewPtr view) {
    // The old view may be held elsewhere, so its link to this controller is cut before it is let
    // go.
    if (view_) view_->setNextResponder(nullptr);
    view_ = std::move(view);
    if (view_) view_->setNextResponder(this);
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Application::shared().screenBounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(std::move(v));
}

// --- Items ---

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // This makes the navigation item if there is none yet, while a missing tab bar item is left
    // alone and takes title_ when it is first asked for.
    navigationItem().setTitle(title);
    if (tabBarItem_) tabBarItem_->setTitle(title);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemPtr(); }

const NavigationItemPtr& ViewController::navigationItemPtr() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, nullptr);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    // Looks at the parent and then the grandparent, which covers a controller inside a navigation
    // controller that is itself a tab. Ancestors further up are not searched.
    if (auto* tab = dynamic_cast<TabBarController*>(parent_))
        tab->refreshTabBarItems();
    else if (parent_)
        if (auto* tab2 = dynamic_cast<TabBarController*>(parent_->parent_)) tab2->refreshTabBarItems();
}

void ViewController::setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated) {
    toolbarItems_ = std::move(items);
    if (auto* nav = navigationController(); nav && nav->topViewController() == this) nav->updateToolbarItems(animated);
}

void ViewController::setEditing(bool editing, bool) { editing_ = editing; }

void ViewController::setNeedsStatusBarAppearanceUpdate() { Application::shared().updateStatusBarAppearance(); }

// --- Children ---

void ViewController::addChildViewController(ViewControllerPtr child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    // A child that changes parents leaves the old one first, so it hears
    // didMoveToParentViewController(nullptr) before it hears of the new parent.
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    insertChild(std::move(child), children_.size());
}

void ViewController::removeFromParentViewController() {
    if (!parent_) return;
    // The parent's list may hold the last owner, and the didMove call below still needs a live
    // object.
    auto keep = shared_from_this();
    parent_->removeChild(*this);
    didMoveToParentViewController(nullptr);
}

void ViewController::insertChild(ViewControllerPtr child, std::size_t index) {
    child->parent_ = this;
    // An index past the end is clamped, so index 5 with two children appends at position 2.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                     std::move(child));
}

void ViewController::removeChild(ViewController& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            // Cleared before the erase, which may destroy the child.
            child.parent_ = nullptr;
            children_.erase(it);
            return;
        }
    }
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
    return nullptr;
}

// --- Appearance ---

std::vector<ViewController*> ViewController::appearanceChildren() {
    std::vector<ViewController*> out;
    if (!view_) return out;
    // Reads view_ directly, so a child whose view is not loaded is skipped instead of being made
    // to load.
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(*view_)) out.push_back(c.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = weak_from_this().lock();
    if (appearing) {
        // Repeated calls in the same direction stop here. A controller in Disappearing counts as
        // off screen, so it can turn back to Appearing without a viewDidDisappear in between.
        if (isOnScreen()) return;
        loadViewIfNeeded();
        prepareForAppearance();
        // The state changes before the hook runs, so a nested begin call from viewWillAppear
        // returns at the guard above.
        appear_ = AppearState::Appearing;
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen()) return;
        appear_ = AppearState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Collected after the hook has run, so a child view that the hook added is included.
    for (ViewController* c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appear_ == AppearState::Appearing) {
        appear_ = AppearState::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appear_ == AppearState::Disappearing) {
        appear_ = AppearState::Disappeared;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    // Every child still in a transition ends with its parent.
    auto children = children_;
    // Loops over a copy because a hook may add or remove children. It does not use
    // appearanceChildren, so a child whose view has since left the hierarchy still gets its
    // closing call.
    for (auto& c : children)
        if (c->appear_ == AppearState::Appearing || c->appear_ == AppearState::Disappearing)
            c->endAppearanceTransition();
}

void ViewController::runTransition(double duration, std::function<void()> finish) {
    completePendingTransitions();  // at most one transition runs at a time
    // Without a duration, finish runs before this call returns and no entry is queued.
    if (duration <= 0) {
        finish();
        return;
    }
    PendingTransition t;
    t.finish = std::move(finish);
    // The task takes the front entry without checking whose it is. This relies on the drain above
    // leaving the list empty before this entry is added, and on early completion cancelling the
    // task.
    t.task = foundation::RunLoop::main().schedule(duration, [] {
        auto& list = pendingTransitions();
        if (list.empty()) return;
        PendingTransition front = std::move(list.front());
        // The entry leaves the list before finish runs, so a finish that starts another transition
        // does not find itself there and run twice.
        list.pop_front();
        front.finish();
    });
    pendingTransitions().push_back(std::move(t));
}

void ViewController::completePendingTransitions() {
    auto& list = pendingTransitions();
    // Checks the list anew on each pass, so a transition queued by a finish step is completed here
    // as well.
    while (!list.empty()) {
        PendingTransition t = std::move(list.front());
        list.pop_front();
        // Without this the timer would still fire and could take the front entry of a later
        // transition.
        foundation::RunLoop::main().cancel(t.task);
        t.finish();
    }
}

void ViewController::discardPendingTransitions() { pendingTransitions().clear(); }

bool ViewController::isTransitionRunning() { return !pendingTransitions().empty(); }

// --- Presentation ---

ViewController* ViewController::presentationContext() {
    ViewController* v = this;
    while (v->parent_) v = v->parent_;
    return v;
}

ViewController* ViewController::topOfPresentationChain() {
    ViewController* v = this;
    while (v->presented_) v = v->presented_.get();
    return v;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* v = this; v; v = v->parent_)
        if (v->presenting_) return v->presenting_;
    return nullptr;
}

ViewController* ViewController::presentedViewController() const {
    for (const ViewController* v = this; v; v = v->parent_)
        if (v->presented_) return v->presented_.get();
    return nullptr;
}

void ViewController::presentViewController(ViewControllerPtr controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) return;
    // Ending the running transition may end this screen's last owner (its pop, its dismissal).
    auto keep = shared_from_this();
    completePendingTransitions();
    // Looked up after the drain: when a dismissal is still animating, its finish has now cleared
    // presented_, so presenting right after it is not refused.
    ViewController* ctx = presentationContext();
    if (ctx->presented_) {
        foundation::logf("Cannot present %s on %s, which is already presenting %s", controller->className().c_str(),
                         ctx->className().c_str(), ctx->presented_->className().c_str());
        return;
    }
    if (controller->parent_ || controller->presenting_ || controller.get() == ctx) {
        foundation::logf("Cannot present %s: it is already in use", controller->className().c_str());
        return;
    }
    ctx->startPresentation(std::move(controller), animated, std::move(completion));
}

void ViewController::startPresentation(ViewControllerPtr controller, bool animated, std::function<void()> completion) {
    auto keep = shared_from_this();
    // The links are set before the view loads, so viewDidLoad already finds the presenting
    // controller and isBeingPresented() returns true.
    presented_ = controller;
    controller->presenting_ = this;
    controller->beingPresented_ = true;
    controller->loadForAppearance();
    if (presented_ != controller) return;  // dismissed from its own viewDidLoad

    Window* window = view_ ? dynamic_cast<Window*>(view_->window()) : nullptr;
    const bool onScreen = window && window->isVisible() && isOnScreen();
    auto& app = Application::shared();
    // Unless this controller is on screen in a visible window, only the links are made: no view is
    // added, no appearance call is sent, and the completion runs before this returns.
    if (!onScreen) {
        controller->beingPresented_ = false;
        app.updateStatusBarAppearance();
        if (completion) completion();
        return;
    }
    // Comes before the window's bounds are read, so the new view's frame reflects any turn made
    // here.
    app.orientForPresentation(*controller);
    app.updateStatusBarAppearance();
    beginAppearanceTransition(false, animated);
    View& v = controller->view();
    v.setFrame(window->bounds());
    v.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window->addSubview(controller->viewPtr());
    controller->beginAppearanceTransition(true, animated);

    // Weak, so a waiting presentation keeps neither controller alive. If either is gone, all the
    // closing steps are skipped, including the completion.
    std::weak_ptr<ViewController> weakSelf = keep;
    std::weak_ptr<ViewController> weakPresented = controller;
    runTransition(animated ? kModalTransitionDuration : 0,
                  [weakSelf, weakPresented, completion = std::move(completion)] {
                      auto self = weakSelf.lock();
                      auto presented = weakPresented.lock();
                      if (!self || !presented) return;
                      // The covered view is taken out only while this controller still presents
                      // the same one, and only when it sits directly in a window.
                      if (self->presented_ == presented && self->view_ && self->view_->superview() &&
                          self->view_->superview()->isWindow())
                          self->view_->removeFromSuperview();
                      self->endAppearanceTransition();
                      presented->endAppearanceTransition();
                      presented->beingPresented_ = false;
                      if (completion) completion();
                  });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto keep = shared_from_this();  // as in presentViewController
    completePendingTransitions();
    ViewController* owner = nullptr;
    // With A presenting B and B presenting C, a call on A takes away B and C, and a call on B
    // takes away C. A call on C finds nothing presented, falls back to its presenter B, and also
    // takes away C.
    for (ViewController* v = this; v; v = v->parent_) {
        if (v->presented_) {
            owner = v;
            break;
        }
    }
    if (!owner) owner = presentingViewController();
    // When nothing is left to dismiss, for instance because the drain just ended that same
    // dismissal, the completion is not called.
    if (!owner || !owner->presented_) return;
    owner->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto keep = shared_from_this();
    ViewControllerPtr first = presented_;
    std::vector<ViewControllerPtr> chain;
    // Runs from the controller presented here up to the last one. If A presents B and B presents
    // C, the chain on A is B, C, and only C gets the disappearance calls below, as B had its own
    // when C covered it on screen.
    for (ViewControllerPtr v = first; v; v = v->presented_) {
        v->beingDismissed_ = true;
        chain.push_back(v);
    }
    ViewController* top = chain.back().get();
    Window* window = top->view_ ? dynamic_cast<Window*>(top->view_->window()) : nullptr;
    const bool onScreen = window && top->isOnScreen();
    auto& app = Application::shared();
    app.updateStatusBarAppearance();
    // The interface turns for the screen that comes back before that screen is told it appears,
    // so what it lays out then has the width it will stand at.
    app.attemptRotationToDeviceOrientation();
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        View& v = view();
        // Finishing the presentation took this view out of the window, so it goes back below the
        // outgoing one.
        if (!v.superview()) {
            v.setFrame(window->bounds());
            window->insertSubviewBelow(view_, *top->view_);
        }
        beginAppearanceTransition(true, animated);
    }
    // This controller is held weakly, but the chain is captured by shared pointers, so the
    // dismissed controllers outlive the reset of presented_ and get their closing calls.
    std::weak_ptr<ViewController> weakSelf = keep;
    runTransition(animated ? kModalTransitionDuration : 0,
                  [weakSelf, chain, onScreen, completion = std::move(completion)] {
                      auto self = weakSelf.lock();
                      for (auto& c : chain)
                          if (c->view_ && c->view_->superview() && c->view_->superview()->isWindow())
                              c->view_->removeFromSuperview();
                      if (onScreen) {
                          chain.back()->endAppearanceTransition();
                          if (self) self->endAppearanceTransition();
                      }
                      for (auto& c : chain) {
                          c->presenting_ = nullptr;
                          c->beingDismissed_ = false;
                      }
                      // Cuts the links inside the chain too, so a dismissed controller that
                      // someone else keeps no longer presents the one above it.
                      for (auto& c : chain) c->presented_.reset();
                      // Cleared only while it still refers to this chain, and before the
                      // completion runs, so the completion can present a new controller from here.
                      if (self && self->presented_ == chain.front()) self->presented_.reset();
                      auto& application = Application::shared();
                      application.updateStatusBarAppearance();
                      application.attemptRotationToDeviceOrientation();
                      if (completion) completion();
                  });
}

// --- Misc ---

Responder* ViewController::nextResponder() const {
    // setView makes the controller the view's next responder, so the order is view, controller,
    // then the view's superview.
    if (view_ && view_->superview()) return view_->superview();
    return parent_;
}

// Applied to the object itself, typeid gives the derived class at run time, not ViewController.
std::string ViewController::className() const { return foundation::className(typeid(*this)); }

}  // namespace ui
