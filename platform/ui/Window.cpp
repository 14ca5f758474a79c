/*
 * Keeps the root controller, and the controllers presented over it, in step with this window's
 * views and with the application's key window. setRootViewController swaps roots and tells both
 * sides of the change; makeVisible marks the window shown before showRoot announces the top
 * controller. Swapping and layout both walk the chain from root_ through presented_, touching just
 * the views that sit directly in this window.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDump.h"

namespace ui {

Window::Window() : Window(Application::shared().screenBounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    setHidden(true);
    Application::shared().registerWindow(this);
}

Window::~Window() { Application::shared().unregisterWindow(this); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    ViewController::completePendingTransitions();
    if (controller == root_) return;
    // This copy keeps the replaced controller alive to the end, so oldTop can still be told that
    // its disappearance ended after root_ has changed.
    auto old = root_;
    const bool shown = isVisible();
    if (controller) {
        if (shown)
            controller->loadForAppearance();
        else
            controller->loadViewIfNeeded();
    }
    ViewController* oldTop = old ? old->topOfPresentationChain() : nullptr;
    if (shown && oldTop) oldTop->beginAppearanceTransition(false, false);
    root_ = controller;
    if (old) {
        // Presented views are siblings of the root's view, not its children, so removing the
        // root's view alone would leave them on screen.
        for (ViewController* v = old.get(); v; v = v->presented_.get())
            if (v->view_ && v->view_->superview() == this) v->view_->removeFromSuperview();
    }
    if (controller) {
        View& v = controller->view();
        v.setFrame(bounds());
        v.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 puts the root's view beneath any subviews the window already has.
        insertSubview(controller->viewPtr(), 0);
        if (shown) controller->beginAppearanceTransition(true, false);
    }
    if (shown && oldTop) oldTop->endAppearanceTransition();
    if (shown && controller) controller->endAppearanceTransition();
    if (isKeyWindow()) {
        Application::shared().updateStatusBarAppearance();
        Application::shared().attemptRotationToDeviceOrientation();
    }
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    makeVisible();
}

void Window::makeKeyWindow() { Application::shared().makeKey(this); }

void Window::makeVisible() {
    // A window shown once and hidden since is not visible, so it passes here and its top
    // controller appears again.
    if (isVisible()) return;
    visible_ = true;
    setHidden(false);
    showRoot();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::showRoot() {
    if (!root_) return;
    ViewController* top = root_->topOfPresentationChain();
    // The root's view was inserted by setRootViewController; a presented top view may still have
    // no superview.
    if (top != root_.get() && top->view_ && !top->view_->superview()) {
        top->view_->setFrame(bounds());
        addSubview(top->view_);
    }
    top->beginAppearanceTransition(true, false);
    top->endAppearanceTransition();
    if (isKeyWindow()) {
        Application::shared().updateStatusBarAppearance();
        Application::shared().attemptRotationToDeviceOrientation();
    }
}

View* Window::hitTest(Point point) {
    if (ViewController::isTransitionRunning()) return nullptr;
    return View::hitTest(point);
}

void Window::layoutSubviews() {
    for (ViewController* v = root_.get(); v; v = v->presented_.get())
        if (v->view_ && v->view_->superview() == this) v->view_->setFrame(bounds());
}

void Window::describe(std::string& out) const {
    View::describe(out);
    if (isKeyWindow()) out += " key";
    if (level_ != 0) out += " level=" + dump::number(level_);
}

}  // namespace ui
